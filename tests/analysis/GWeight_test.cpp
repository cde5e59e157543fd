// The weight estimate measured against hand sums: items on boxes and flat plates whose areas,
// volumes and centroids are known in closed form, the list and grand totals, the references by
// name, the block written and read back, and the command run without windows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "analysis/GWeight.h"
#include "analysis/WeightGrids.h"
#include "controls/ZtGrid.h"
#include "controls/ZtGridClipboard.h"
#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"
#include "script/Parser.h"
#include "spaces/GeoMaterials.h"

namespace hulvane {
namespace weight_test {

// Expected area and centroid come straight from the corners, independent of the code under test.
// The corners must be given low to high, or Area turns negative: {0, 0, 10, 10, 3} gives 100 about
// (5, 5, 3).
struct TPlate {
  double X0, Y0, X1, Y1, Z; // a rectangle in a horizontal plane
  double Area() const { return (X1 - X0) * (Y1 - Y0); }
  TMVector Centroid() const { return {(X0 + X1) / 2, (Y0 + Y1) / 2, Z}; }
};

// X, Y and Z are the centre of the box, not a corner, so they serve directly as the expected
// centroid. With L, W, H of 2, 4, 5 the skin is 2 * (8 + 10 + 20) = 76 and the body 40.
struct TCube {
  double X, Y, Z, L, W, H;
  double Area() const { return 2 * (L * W + L * H + W * H); }
  double Volume() const { return L * W * H; }
};

// Each test gets a fresh fixture with an empty document and captured console output. Tests add
// entities first, then bind items to them by name through Estimate(), and call Commit() once the
// estimate has to be part of the document.
class WeightEstimate : public ::testing::Test {
protected:
  // The old console procedure is saved in the initializer list, before the body replaces it. The
  // lambda captures this, so it must not stay installed longer than the fixture lives.
  WeightEstimate() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
    RegisterGeometryClass(GeoPlineClass());
    RegisterGeometryClass(GeoBoxClass());
    RegisterGeometryClass(GeoMaterialsClass());
    RegisterGeometryClass(GeoWeightEstimateClass());
  }
  // Puts the earlier procedure back before the members are destroyed; otherwise the global console
  // would keep a callback into a dead Lines vector.
  ~WeightEstimate() override { GlobalConsole->SetWritelnProc(Previous); }

  // Builds the rectangle as a closed outline and repeats the first corner as the fifth point. The
  // document owns the result; the returned pointer is for changing or deleting the entity later in
  // a test.
  TGeoPline* AddPlate(const std::string& AName, const TPlate& P) {
    auto Line = std::make_unique<TGeoPline>();
    for (const TMVector& Point : {TMVector{P.X0, P.Y0, P.Z}, TMVector{P.X1, P.Y0, P.Z}, TMVector{P.X1, P.Y1, P.Z},
                                  TMVector{P.X0, P.Y1, P.Z}, TMVector{P.X0, P.Y0, P.Z}})
      Line->Polyline().Add(Point);
    Line->Polyline().SetClosed(true);
    Line->SetName(AName);
    return static_cast<TGeoPline*>(Doc.Add(std::move(Line)));
  }
  // The box is named before it is added, but sized and placed afterwards through the pointer the
  // document returns, which stays owned by the document.
  TGeoBox* AddBox(const std::string& AName, const TCube& C) {
    auto Box = std::make_unique<TGeoBox>();
    Box->SetName(AName);
    TGeoBox* Added = static_cast<TGeoBox*>(Doc.Add(std::move(Box)));
    Added->SetLength(C.L);
    Added->SetWidth(C.W);
    Added->SetHeight(C.H);
    Added->SetX(C.X);
    Added->SetY(C.Y);
    Added->SetZ(C.Z);
    return Added;
  }
  // An estimate owned by the document but not in it until it has an item: the document purges
  // estimates without items.
  TGeoWeightEstimate& Estimate() {
    // An estimate already in the document wins, so the same call works before Commit, after it and
    // after a load.
    if (TGeoWeightEstimate* Found = TGeoWeightEstimate::Find(Doc)) return *Found;
    if (!Pending) {
      // Created on first use and kept for later calls, so that items added one call at a time
      // gather in one estimate. The owner is set at once because items look up their references in
      // the document while the estimate is still outside it.
      Pending = std::make_unique<TGeoWeightEstimate>();
      Pending->SetOwner(&Doc);
    }
    return *Pending;
  }
  void Commit() {
    // The move leaves Pending null, so a second call does nothing and Saved() may run any number
    // of times. The object itself does not move, so references to the estimate and its items taken
    // earlier stay valid.
    if (Pending) Doc.Add(std::move(Pending));
  }
  // Commits first, because an estimate still held in Pending would be missing from the written
  // text.
  std::string Saved() {
    Commit();
    std::ostringstream F;
    Doc.WriteDataToFile(F);
    return F.str();
  }
  // Passes the text through a temporary file, since the document reads from a file name. Tests
  // that go on to use the estimate fetch it again with Find after loading instead of keeping
  // earlier references.
  void Load(const std::string& AText) {
    const std::string Name = ::testing::TempDir() + "weight_estimate_test.geo";
    {
      // The inner scope closes the stream, so the text is on disk before it is read. Binary mode
      // keeps the \r\n line ends exactly as given.
      std::ofstream F(Name, std::ios::binary);
      F << AText;
    }
    // Malformed text makes the load throw; the temporary file is removed on that path too, and the
    // exception goes on to the test.
    try {
      Doc.LoadFromFile(Name);
    } catch (...) {
      std::remove(Name.c_str());
      throw;
    }
    std::remove(Name.c_str());
  }
  // Cuts the estimate's section out of the saved document, from its heading through the empty line
  // that ends it; the + 4 keeps that closing \r\n\r\n. Gives an empty string when no estimate was
  // written. Calling it commits a pending estimate, through Saved().
  std::string Block() {
    const std::string Text = Saved();
    const size_t Start = Text.find("[TWeightEvaluation]");
    if (Start == std::string::npos) return {};
    return Text.substr(Start, Text.find("\r\n\r\n", Start) + 4 - Start);
  }

  // Declared before Pending and therefore destroyed after it, so an estimate that was not
  // committed still has a living owner when it goes.
  TGeometryInterface Doc;
  std::unique_ptr<TGeoWeightEstimate> Pending;
  std::vector<std::string> Lines;
  TConsoleProcedure Previous;
};

void ExpectSummary(const TWeightSummary& A, double W, double X, double Y, double Z, const std::string& What) {
  EXPECT_NEAR(A.Weight, W, 1e-9 * std::max(1.0, std::abs(W))) << What;
  EXPECT_NEAR(A.X, X, 1e-9) << What;
  EXPECT_NEAR(A.Y, Y, 1e-9) << What;
  EXPECT_NEAR(A.Z, Z, 1e-9) << What;
}

TEST_F(WeightEstimate, EachKindWeighsItsReferenceAgainstHandSums) {
  const TPlate Deck{0, 0, 10, 10, 3};       // area 100
  const TPlate Side{0, 0, 4, 5, 1};         // centroid Y 2.5
  const TCube Tank{2, 3, 4, 2, 4, 5};       // off the centreplane
  AddPlate("Deck", Deck);
  AddPlate("Side", Side);
  AddPlate("Mid", {0, -5, 10, 5, 3});
  AddBox("Tank", Tank);
  TGeoWeightEstimate& E = Estimate();

  // Structural: thickness 0.012 x 7.85 x 100 x (1 + (30 + 10) / 100).
  auto& Plating = E.StructuralWeights().AddItem();
  // Setting the name is what binds an item to the entity of that name. Thickness and the two
  // percentages are left at their defaults, which the expected sum uses: 0.012 * 7.85 * 100 =
  // 9.42, times 1.4 is 13.188.
  Plating.SetName("Deck");
  Plating.SetDensity(7.85);
  ExpectSummary(Plating.WeightSummary(), 13.188, 5, 5, 3, "structural plate");
  // The area is the bare 100 of the plate; the percentages enter the weight alone.
  EXPECT_NEAR(Plating.Area(), Deck.Area(), 1e-9);

  // Copy is what the test asks for and CanCopy whether the item may grant it, so the flag read
  // back must be the two combined.
  struct TAreaCase {
    const char* Name;
    const char* Reference;
    double Density;
    bool Copy;
    double Weight, Y;
    bool CanCopy;
  };
  // Side has area 20, so it weighs 60 on one side and 120 with its mirror image, whose opposite Y
  // brings the centroid from 2.5 to 0. Mid already spans the centreplane: the request is refused
  // and its weight stays 200, not 400.
  const TAreaCase AreaCases[] = {
      {"one side", "Side", 3, false, 3 * Side.Area(), 2.5, true},
      {"mirrored onto the centreplane", "Side", 3, true, 2 * 3 * Side.Area(), 0, true},
      {"on the centreplane cannot copy", "Mid", 2, true, 2 * 100.0, 0, false},
  };
  for (const TAreaCase& Case : AreaCases) {
    auto& Item = E.AreaWeights().AddItem();
    Item.SetName(Case.Reference);
    Item.SetDensity(Case.Density);
    Item.SetCopySymmetrical(Case.Copy);
    EXPECT_EQ(Item.CanCopySymmetrical(), Case.CanCopy) << Case.Name;
    EXPECT_EQ(Item.CopySymmetrical(), Case.Copy && Case.CanCopy) << Case.Name;
    EXPECT_NEAR(Item.Weight(), Case.Weight, 1e-9) << Case.Name;
    EXPECT_NEAR(Item.Y(), Case.Y, 1e-9) << Case.Name;
  }

  // A box's skin and body, centred where the box is.
  auto& Skin = E.AreaWeights().AddItem();
  Skin.SetName("Tank");
  Skin.SetDensity(0.5);
  // Half of the skin area of 76, so 38.
  ExpectSummary(Skin.WeightSummary(), 0.5 * Tank.Area(), Tank.X, Tank.Y, Tank.Z, "box skin");
  auto& Body = E.VolumeWeights().AddItem();
  Body.SetName("Tank");
  Body.SetDensity(2.0);
  // Volume 40 at density 2 gives 80. Mirroring below doubles that to 160 and moves Y from 3 to 0,
  // while X and Z stay.
  ExpectSummary(Body.WeightSummary(), 2 * Tank.Volume(), Tank.X, Tank.Y, Tank.Z, "box body");
  Body.SetCopySymmetrical(true);
  ExpectSummary(Body.WeightSummary(), 4 * Tank.Volume(), Tank.X, 0, Tank.Z, "box body and its mirror image");
  // Checked with the mirror copy still on: the volume reported is that of the one box, and just
  // the weight doubles.
  EXPECT_NEAR(Body.Volume(), Tank.Volume(), 1e-9);
}

// Brackets the tolerance within which a centroid counts as lying on the centreplane: 0.005 is
// still on it, 0.02 is off. Each plate is 4 by 10 with the default density of 1, hence 40, or 80
// with the copy.
TEST_F(WeightEstimate, CopySymmetricalNeedsACentroidOffTheCentreplane) {
  AddPlate("Centred", {0, -5, 4, 5, 0});
  AddPlate("Nearly", {0, -4.995, 4, 5.005, 0}); // centroid Y 0.005
  AddPlate("Beyond", {0, -4.98, 4, 5.02, 0});   // centroid Y 0.02
  struct TCase {
    const char* Name;
    bool CanCopy;
  };
  for (const TCase& Case : {TCase{"Centred", false}, TCase{"Nearly", false}, TCase{"Beyond", true}}) {
    auto& Item = Estimate().AreaWeights().AddItem();
    Item.SetName(Case.Name);
    Item.SetCopySymmetrical(true);
    EXPECT_EQ(Item.CanCopySymmetrical(), Case.CanCopy) << Case.Name;
    EXPECT_EQ(Item.CopySymmetrical(), Case.CanCopy) << Case.Name;
    EXPECT_NEAR(Item.Weight(), (Case.CanCopy ? 2 : 1) * 40.0, 1e-6) << Case.Name;
  }
}

TEST_F(WeightEstimate, DensitiesAreNumbersOrMaterialsOfTheLibrary) {
  const TCube Tank{0, 0, 0, 2, 2, 2};
  AddBox("Tank", Tank);
  TGeoWeightEstimate& E = Estimate();
  auto& Body = E.VolumeWeights().AddItem();
  Body.SetName("Tank");
  // Steel is one of the library's built-in solids: 7850 kg/m³, 7.85 tonnes per cubic metre.
  Body.SetDensity(std::string("Steel"));
  // Library densities are in kg/m³ and the item weighs in tonnes: 7.85 * 8 = 62.8.
  EXPECT_NEAR(Body.Weight(), 7.85 * Tank.Volume(), 1e-9);
  // A bare material name is stored in the longer form that the density list offers, with the
  // density in tonnes per cubic metre in brackets.
  EXPECT_EQ(std::get<std::string>(Body.Density()), "Steel (7.850)");
  // The library's change reaches the item.
  E.Materials()->GetMaterialByName("Steel")->SetDensity(8000);
  EXPECT_NEAR(Body.Weight(), 8.0 * Tank.Volume(), 1e-9);

  // A material the library lacks weighs nothing but keeps its text for when it returns.
  Body.SetDensity(std::string("Unobtainium (9.000)"));
  // The 9.000 in the brackets is just text and is not a fallback density; without a library entry
  // the weight is 0.
  EXPECT_EQ(Body.Weight(), 0);
  EXPECT_EQ(std::get<std::string>(Body.Density()), "Unobtainium (9.000)");
  EXPECT_NE(Body.AsText().find("\"Unobtainium (9.000)\""), std::string::npos) << Body.AsText();
  E.Materials()->Add("Unobtainium", 3000);
  // Once the name exists the library's 3000 counts, giving 3 * 8 = 24, and not the 9.000 still
  // standing in the typed text.
  EXPECT_NEAR(Body.Weight(), 3.0 * Tank.Volume(), 1e-9);

  struct TCase {
    TWeightDensity A, B;
    bool Equal;
  };
  // Text that reads as a number is compared by value, so "2.50" equals 2.5. Material names are
  // compared exactly, including case, and a name does not equal a number.
  const TCase Cases[] = {
      {1.0, 1.0, true},           {1.0, 2.0, false},           {std::string("2.5"), 2.5, true},
      {2.5, std::string("2.50"), true}, {std::string("Steel"), std::string("steel"), false},
      {std::string("Steel"), 1.0, false}};
  for (const TCase& Case : Cases) EXPECT_EQ(WeightDensitiesEqual(Case.A, Case.B), Case.Equal);
}

TEST_F(WeightEstimate, PointItemsFollowTheirReferenceUnlessTyped) {
  TGeoBox* Box = AddBox("Engine", {6, 1, 2, 4, 2, 2});
  TGeoWeightEstimate& E = Estimate();
  auto& Engine = E.PointWeights().AddItem();
  Engine.SetName("Engine");
  Engine.SetWeight(12);
  ExpectSummary(Engine.WeightSummary(), 12, 6, 1, 2, "at the box centre");
  // Typing a coordinate overrides that axis alone; Y and Z go on following the box, as the moves
  // below show.
  Engine.SetX(7.5);
  EXPECT_TRUE(Engine.OverrideX());
  EXPECT_FALSE(Engine.OverrideY());
  Box->SetY(-1);
  Box->SetZ(3);
  ExpectSummary(Engine.WeightSummary(), 12, 7.5, -1, 3, "typed X stays, Y and Z follow");
  // An axis that follows its reference is written as the word evaluate instead of its present
  // value, so it still follows after the line is read back.
  EXPECT_EQ(Engine.AsText(), "PointWeight:\"Engine\",\"Engine\",12.000000,7.500000,evaluate,evaluate");
  // Clearing the flag drops the typed 7.5 and X comes from the box again.
  Engine.SetOverrideX(false);
  ExpectSummary(Engine.WeightSummary(), 12, 6, -1, 3, "the override cleared");

  // A name no entity has is a free load at typed coordinates: no override without a reference.
  auto& Crew = E.PointWeights().AddItem();
  Crew.SetName("Crew");
  ExpectSummary(Crew.WeightSummary(), 0, 0, 0, 0, "a free load starts at the origin");
  // With no entity to deviate from, the typed value simply is the position, so the override flag
  // stays off.
  Crew.SetX(3);
  EXPECT_FALSE(Crew.OverrideX());
  EXPECT_EQ(Crew.ReferenceInfo(), "");
  EXPECT_FALSE(Engine.ReferenceInfo().empty());

  // Only point loads take typed positions and weights.
  auto& Plate = E.AreaWeights().AddItem();
  struct TCase {
    std::function<void()> Write;
    const char* Message;
  };
  // The calls are wrapped in lambdas so that each one runs inside the try block below and is
  // checked against its own message.
  const TCase Cases[] = {
      {[&] { Plate.SetX(1); }, "TGeoWeightItem.SetX - X Position of weight cannot be set"},
      {[&] { Plate.SetY(1); }, "TGeoWeightItem.SetY - Y Position of weight cannot be set"},
      {[&] { Plate.SetZ(1); }, "TGeoWeightItem.SetZ - Z Position of weight cannot be set"},
      {[&] { Plate.SetWeight(1); }, "TGeoWeightItem.SetWeight - Weight cannot be set"},
  };
  for (const TCase& Case : Cases) {
    try {
      Case.Write();
      // Reached when the setter accepted the value instead of throwing.
      ADD_FAILURE() << "no error: " << Case.Message;
    } catch (const Exception& Error) {
      EXPECT_EQ(std::string(Error.what()), Case.Message);
    }
  }
}

TEST_F(WeightEstimate, TotalsWeighTheirItemsAndZeroOrLessHasNoCentre) {
  TGeoWeightEstimate& E = Estimate();
  // By hand: X is 160 / 40 = 4, Y is -40 / 40 = -1 and Z is 60 / 40 = 1.5.
  const struct {
    double W, X, Y, Z;
  } Points[] = {{10, 1, 2, 3}, {30, 5, -2, 1}};
  for (const auto& P : Points) {
    auto& Item = E.PointWeights().AddItem();
    // P10 and P30 match no entity, so both are free loads and take typed coordinates as they are.
    Item.SetName(Format("P%0.0f", P.W));
    Item.SetWeight(P.W);
    Item.SetX(P.X);
    Item.SetY(P.Y);
    Item.SetZ(P.Z);
  }
  ExpectSummary(E.PointWeights().WeightSummary(), 40, (10 * 1 + 30 * 5) / 40.0, (10 * 2 - 30 * 2) / 40.0,
                (10 * 3 + 30 * 1) / 40.0, "point list");
  AddPlate("Deck", {0, 0, 10, 10, 3});
  auto& Deck = E.StructuralWeights().AddItem();
  Deck.SetName("Deck");
  Deck.SetDensity(7.85);
  // The grand total weighs every item by its own weight across the lists: X is (160 + 65.94) /
  // 53.188, about 4.248.
  const double Total = 40 + 13.188;
  ExpectSummary(E.WeightSummary(), Total, (10 * 1 + 30 * 5 + 13.188 * 5) / Total, (10 * 2 - 30 * 2 + 13.188 * 5) / Total,
                (10 * 3 + 30 * 1 + 13.188 * 3) / Total, "grand total");

  // A negative allowance cancelling the positive loads: no centre.
  auto& Buoyant = E.PointWeights().AddItem();
  Buoyant.SetName("Foam");
  // The weights now cancel but the moments do not: in X they sum to 160 - 4000 = -3840. A plain
  // division by the total would divide by zero, so the summary must come back as all zeros.
  Buoyant.SetWeight(-40);
  Buoyant.SetX(100);
  ExpectSummary(E.PointWeights().WeightSummary(), 0, 0, 0, 0, "point list summing to 0");
  Buoyant.SetWeight(-60);
  // The loads now sum to -20, yet the summary reports a weight of 0 and not the negative sum.
  ExpectSummary(E.PointWeights().WeightSummary(), 0, 0, 0, 0, "point list summing below 0");
  // Without thickness the plate weighs nothing, which leaves the grand total with just the
  // negative point loads.
  Deck.SetThickness(0);
  ExpectSummary(E.WeightSummary(), 0, 0, 0, 0, "grand total of nothing");
}

TEST_F(WeightEstimate, ReferencesFollowRenamesAndDeletions) {
  TGeoBox* Box = AddBox("Tank", {0, 0, 0, 1, 1, 1});
  AddPlate("Deck", {0, 0, 2, 2, 0});
  TGeoWeightEstimate& E = Estimate();
  auto& Body = E.VolumeWeights().AddItem();
  Body.SetName("Tank");
  E.AreaWeights().AddItem().SetName("Deck");
  E.PointWeights().AddItem().SetName("Tank");
  // The estimate has to be in the document before the rename and the deletion, which reach its
  // items through the document.
  Commit();
  Box->SetName("Fuel");
  EXPECT_EQ(Body.Name(), "Fuel");
  // Items are found by name without regard to case.
  EXPECT_TRUE(E.VolumeWeights().Contains("fuel"));
  // A name that is no valid reference leaves the item free.
  Body.SetName("Nothing");
  EXPECT_EQ(Body.Geometry(), nullptr);
  // Binds the item again, so that the deletion below has a volume item to remove as well as the
  // point item.
  Body.SetName("Fuel");
  EXPECT_EQ(Body.Geometry(), Box);
  // Deleting an entity deletes the items that refer to it, so Body must not be touched from here
  // on. The Deck item keeps the estimate from being empty and purged, which is why E can still be
  // read.
  Doc.Delete(Doc.IndexOf(Box));
  EXPECT_EQ(E.VolumeWeights().Count(), 0);
  EXPECT_EQ(E.PointWeights().Count(), 0);
  EXPECT_EQ(E.AreaWeights().Count(), 1);
}

TEST_F(WeightEstimate, ValidReferencesAreSurfaceLikeOrClosedPlanarShapes) {
  AddBox("Box", {0, 0, 0, 1, 1, 1});
  AddPlate("Plate", {0, 0, 1, 1, 0});
  // Three points lie in one plane whatever their heights, so this shape is turned down for not
  // being closed.
  auto Open = std::make_unique<TGeoPline>();
  Open->Polyline().Add(TMVector{0, 0, 0});
  Open->Polyline().Add(TMVector{1, 0, 0});
  Open->Polyline().Add(TMVector{1, 1, 1});
  Open->SetName("Bent");
  Doc.Add(std::move(Open));
  std::vector<std::string> Names;
  Estimate().EnumerateReferenceEntities(Names);
  EXPECT_EQ(Names, (std::vector<std::string>{"Box", "Plate"}));
  EXPECT_FALSE(Estimate().ValidWeightReference("Bent"));
  // The overload taking an entity accepts null and answers false.
  EXPECT_FALSE(TGeoWeightEstimate::ValidWeightReference(nullptr));
  std::vector<std::string> Materials;
  Estimate().EnumerateMaterials(Materials);
  ASSERT_FALSE(Materials.empty());
  // Materials are offered as name plus tonnes per cubic metre, the same text an item stores as its
  // density.
  EXPECT_NE(std::find(Materials.begin(), Materials.end(), "Steel (7.850)"), Materials.end());
  EXPECT_EQ(std::find(Materials.begin(), Materials.end(), "SW (1.025)"), Materials.end()) << "fluids are not offered";
}

TEST_F(WeightEstimate, TheBlockIsWrittenAndReadBack) {
  const TCube Tank{2, 3, 4, 2, 4, 5};
  AddBox("Tank", Tank);
  AddPlate("Deck", {0, 0, 10, 10, 3});
  TGeoWeightEstimate& E = Estimate();
  auto& Engine = E.PointWeights().AddItem();
  // A point load bound to the box, with Z typed and X and Y left to follow, so its line mixes
  // evaluate with a number.
  Engine.SetName("Tank");
  Engine.SetWeight(5);
  Engine.SetZ(1);
  auto& Crew = E.PointWeights().AddItem();
  // Quotes and a comma in the name exercise the quoting: inner quotes are doubled on writing, and
  // the comma must not split the field. No entity has this name, so the reference field is empty
  // and all three coordinates are written as numbers.
  Crew.SetName("Crew \"aft\", 4 men");
  Crew.SetWeight(0.4);
  Crew.SetX(-1);
  E.AreaWeights().AddItem().SetName("Deck");
  auto& Body = E.VolumeWeights().AddItem();
  Body.SetName("Tank");
  // A material missing from the library must survive the round trip as text, although it weighs
  // nothing.
  Body.SetDensity(std::string("Missing (1.000)"));
  Body.SetCopySymmetrical(true);
  auto& Plating = E.StructuralWeights().AddItem();
  Plating.SetName("Deck");
  Plating.SetDensity(std::string("Steel"));
  const std::string Expected =
      "[TWeightEvaluation]\r\nName=WeightEstimate\r\nPointWeightCount=2\r\nAreaWeightCount=1\r\n"
      "VolumeWeightCount=1\r\nStructuralWeightCount=1\r\n"
      "PointWeight:\"Tank\",\"Tank\",5.000000,evaluate,evaluate,1.000000\r\n"
      "PointWeight:\"Crew \"\"aft\"\", 4 men\",\"\",0.400000,-1.000000,0.000000,0.000000\r\n"
      "AreaWeight:\"Deck\",\"Deck\",1.000000,False\r\n"
      "VolumeWeight:\"Tank\",\"Tank\",\"Missing (1.000)\",True\r\n"
      "StructuralWeight:\"Deck\",\"Deck\",\"Steel (7.850)\",0.012000,30.000000,10.000000\r\n\r\n";
  // Adds up to 5 + 0.4 + 100 + 0 + 13.188 = 118.588, the zero being the tank with the missing
  // material.
  const double Before = E.Weight();
  const std::string Text = Saved();
  EXPECT_EQ(Block(), Expected);
  Load(Text);
  TGeoWeightEstimate* R = TGeoWeightEstimate::Find(Doc);
  ASSERT_NE(R, nullptr);
  // Writing what was just read must give the same text again, so nothing is lost or reformatted in
  // either direction.
  EXPECT_EQ(Block(), Expected);
  EXPECT_NEAR(R->Weight(), Before, 1e-9);
  EXPECT_EQ(R->PointWeights().GetWeightItem(1).Name(), "Crew \"aft\", 4 men");
  EXPECT_TRUE(R->PointWeights().GetWeightItem(0).OverrideZ());
  EXPECT_FALSE(R->PointWeights().GetWeightItem(0).OverrideX());
  // "evaluate" coordinates follow the box after loading.
  static_cast<TGeoBox*>(Doc.GetObjectByName("Tank"))->SetX(7);
  // X follows the box to 7 and Y stays at its 3, while Z keeps the typed 1.
  ExpectSummary(R->PointWeights().GetWeightItem(0).WeightSummary(), 5, 7, Tank.Y, 1, "loaded point load");
}

// A bad item line is not an error. The counts decide how many items each list gets, and a line
// that cannot be read leaves its item at the defaults, so the lines after it keep their places.
TEST_F(WeightEstimate, UnreadableItemLinesLeaveDefaultItems) {
  struct TCase {
    const char* Line;
    const char* Kind; // which list receives it
  };
  // Point and structural lines take six values, area and volume lines four. The last case has
  // five; splitting at the comma inside the quotes would make six and wrongly let it pass.
  const TCase Cases[] = {
      {"AreaWeight:\"A\",\"\",2.000000,True", "point"},           // another kind
      {"PointWeight:\"A\",\"\",2.000000,1,2", "point"},           // five values
      {"PointWeight:\"A\",\"\",heavy,1,2,3", "point"},            // not a number
      {"AreaWeight:\"A\",\"\",2.000000", "area"},                 // three values
      {"VolumeWeight \"A\",\"\",2.000000,True", "volume"},        // no colon
      {"StructuralWeight:\"A\",\"\",1,2,3,4,5", "structural"},    // seven values
      {"StructuralWeight:\"A\",\"\",1,thin,3,4", "structural"},   // not a number
      {"PointWeight:\"A,B\",\"\",1,2,3", "point"},                // a comma inside quotes does not split
  };
  for (const TCase& Case : Cases) {
    const std::string Kind = Case.Kind;
    // The comparisons convert to 0 or 1, so exactly one list announces an item and the other three
    // must stay empty.
    const int Counts[] = {Kind == "point", Kind == "area", Kind == "volume", Kind == "structural"};
    const std::string Text = Format("[TWeightEvaluation]\r\nName=Estimate\r\nPointWeightCount=%d\r\nAreaWeightCount=%d\r\n"
                                    "VolumeWeightCount=%d\r\nStructuralWeightCount=%d\r\n%s\r\n\r\n",
                                    Counts[0], Counts[1], Counts[2], Counts[3], Case.Line);
    // Every case loads into the same document, so the name and count checks also show that the
    // newly read estimate is the one found.
    Load(Text);
    TGeoWeightEstimate* R = TGeoWeightEstimate::Find(Doc);
    ASSERT_NE(R, nullptr) << Case.Line;
    EXPECT_EQ(R->GetName(), "Estimate");
    TGeoWeightItems* Lists[] = {&R->PointWeights(), &R->AreaWeights(), &R->VolumeWeights(), &R->StructuralWeights()};
    for (int L = 0; L < 4; ++L) {
      ASSERT_EQ(Lists[L]->Count(), Counts[L]) << Case.Line;
      if (Counts[L] == 0) continue;
      TGeoWeightItem& Item = Lists[L]->GetItem(0);
      // The default name shows that nothing was taken over from the line, not even a name that
      // could be read by itself.
      EXPECT_EQ(Item.Name(), "WeightItem1") << Case.Line;
      EXPECT_EQ(Item.Weight(), 0) << Case.Line;
    }
  }
}

// Unlike a bad item line, a broken frame is an error: fewer item lines than announced, a negative
// count, a missing count, and a heading with nothing below it.
TEST_F(WeightEstimate, BrokenBlocksAreErrorsNamingTheLine) {
  const char* Cases[] = {
      "[TWeightEvaluation]\r\nName=E\r\nPointWeightCount=2\r\nAreaWeightCount=0\r\nVolumeWeightCount=0\r\n"
      "StructuralWeightCount=0\r\nPointWeight:\"A\",\"\",1,2,3,4\r\n\r\n",
      "[TWeightEvaluation]\r\nName=E\r\nPointWeightCount=-1\r\nAreaWeightCount=0\r\nVolumeWeightCount=0\r\n"
      "StructuralWeightCount=0\r\n\r\n",
      "[TWeightEvaluation]\r\nName=E\r\nAreaWeightCount=0\r\n\r\n",
      "[TWeightEvaluation]\r\n\r\n",
  };
  for (const char* Text : Cases) {
    try {
      Load(Text);
      ADD_FAILURE() << "read: " << Text;
    } catch (const Exception& Error) {
      // The message must name the section, so that a user can find the broken part of the file.
      EXPECT_NE(std::string(Error.what()).find("TWeightEvaluation"), std::string::npos) << Error.what();
    }
  }
}

TEST_F(WeightEstimate, TheCommandShowsTheTotalsWithoutWindows) {
  TCommandInstance Command("cmdWeightEstimate", nullptr);
  GeoWeightEstimateClass().EvaluateClass(Command, Doc);
  EXPECT_TRUE(Command.Processed());
  EXPECT_EQ(TGeoWeightEstimate::Find(Doc), nullptr) << "purged without items";
  // A fatal check, because the lines below index into Lines.
  ASSERT_GE(Lines.size(), 8u);
  EXPECT_EQ(Lines[0], "Weight estimate of 0 point, 0 area, 0 volume and 0 structural items:");
  EXPECT_EQ(Lines[1], "Name\tWeight [Tonnes]\tX [m]\tY [m]\tZ [m]");

  AddPlate("Deck", {0, 0, 10, 10, 3});
  auto& Deck = Estimate().StructuralWeights().AddItem();
  Deck.SetName("Deck");
  Deck.SetDensity(7.85);
  // The command works on the document, so a pending estimate would not be seen.
  Commit();
  // Drops the first run's output so that the indices start at 0 again.
  Lines.clear();
  TCommandInstance Again("cmdWeightEstimate", nullptr);
  GeoWeightEstimateClass().EvaluateClass(Again, Doc);
  // Title, column heads, one row for each of the four lists, a separator of bare tabs and the
  // total make eight lines. The weight of 13.188 is shown with one decimal, the coordinates with
  // three.
  ASSERT_EQ(Lines.size(), 8u);
  EXPECT_EQ(Lines[5], "Structural Loads\t13.2\t5.000\t5.000\t3.000");
  EXPECT_EQ(Lines[6], "\t\t\t\t");
  EXPECT_EQ(Lines[7], "Total\t13.2\t5.000\t5.000\t3.000");
}

// ---------------------------------------------------------------------------------------------
// The item tables the form shows, and the edits typed into them

std::string CellText(TZtGridBase& AGrid, int32_t ACol, int32_t ARow) { return AGrid.GetCell(ACol, ARow).ValueAsString(); }

// Row 0 holds the column heads and items start at row 1, so the entry row is the item count plus
// 1. A name typed there adds an item, and the edit returns the new item's row, or -1 when nothing
// was added.
TEST_F(WeightEstimate, NamesTypedInTheEntryRowAddItems) {
  AddBox("Engine", {6, 1, 2, 4, 2, 2});
  AddPlate("Deck", {0, 0, 10, 10, 3});
  TGeoWeightEstimate& E = Estimate();
  TZtGridBase Grid;
  struct TCase {
    TWeightGridKind Kind;
    const char* Typed;
    bool Added;
    double X = 0, Y = 0, Z = 0;
  };
  // The point table takes names without an entity, as with Ballast; the area table turns down such
  // a name because its items need something to measure.
  const TCase Cases[] = {
      {wgPoint, "Ballast", true, 0, 0, 0},        // no entity: a free load at the origin
      {wgPoint, "Engine", true, 6, 1, 2},         // at the box centre
      {wgPoint, "Type Name or Select...", false}, // the prompt itself adds nothing
      {wgArea, "Nothing", false},                 // not a valid reference
      {wgArea, "Deck", true, 5, 5, 3},
      {wgStructure, "Engine", true, 6, 1, 2},
  };
  for (const TCase& Case : Cases) {
    TGeoWeightItems& Items = WeightGridItems(E, Case.Kind);
    const int Before = Items.Count();
    const int32_t Row = WeightGridEdit(E, Case.Kind, 0, Before + 1, TZtGridValue{std::string(Case.Typed)});
    // Refilled after the edit, since the edit changes the items and the grid shows them as of the
    // last fill.
    FillWeightItemGrid(E, Case.Kind, Grid);
    ASSERT_EQ(Items.Count(), Before + (Case.Added ? 1 : 0)) << Case.Typed;
    // The four extra rows are the column heads, the entry row, the separator and the total.
    EXPECT_EQ(Grid.RowCount(), Items.Count() + 4) << Case.Typed;
    EXPECT_EQ(CellText(Grid, 0, Items.Count() + 1), Case.Kind == wgPoint ? WeightPointEntryText : WeightEntryText);
    if (!Case.Added) {
      EXPECT_EQ(Row, -1);
      continue;
    }
    EXPECT_EQ(Row, Items.Count()) << Case.Typed;
    EXPECT_EQ(CellText(Grid, 0, Row), Case.Typed);
    // The item's own weight is passed as the expected one, so this checks the position alone.
    ExpectSummary(Items.GetItem(Row - 1).WeightSummary(), Items.GetItem(Row - 1).Weight(), Case.X, Case.Y, Case.Z,
                  Case.Typed);
  }
  // The point table: its total row and the bold typed coordinate with its reset.
  auto& Engine = E.PointWeights().GetWeightItem(1);
  // Row 2 is item 1, the Engine. Column 2 holds the weight and column 3 the X coordinate.
  WeightGridEdit(E, wgPoint, 2, 2, TZtGridValue{std::string("4")});
  WeightGridEdit(E, wgPoint, 3, 2, TZtGridValue{std::string("7.5")});
  FillWeightItemGrid(E, wgPoint, Grid);
  EXPECT_EQ(Engine.Weight(), 4);
  EXPECT_TRUE(Engine.OverrideX());
  // The custom button format marks a typed coordinate and carries its reset.
  EXPECT_EQ(Grid.GetCell(3, 2).Format(), lfCustomButton);
  EXPECT_EQ(CellText(Grid, 3, 2), "7.500");
  // Two items fill rows 1 and 2, the entry row is 3 and the separator 4, which puts the total in
  // row 5.
  EXPECT_EQ(CellText(Grid, 0, 5), "Total");
  EXPECT_EQ(CellText(Grid, 2, 5), "4.0");
  // Ballast weighs 0, so the Engine's 7.5 alone decides the total's X.
  EXPECT_EQ(CellText(Grid, 3, 5), "7.500");
  WeightGridResetOverride(E, wgPoint, 3, 2);
  EXPECT_NEAR(Engine.X(), 6, 1e-9);
  // Clearing a name deletes its item; the Delete key deletes the selected item rows.
  WeightGridEdit(E, wgPoint, 0, 1, TZtGridValue{std::string("")});
  EXPECT_EQ(E.PointWeights().Count(), 1);
  EXPECT_EQ(E.PointWeights().GetItem(0).Name(), "Engine");
  WeightGridDeleteRows(E, wgArea, 0, 1);
  EXPECT_EQ(E.AreaWeights().Count(), 1) << "a selection from the header deletes nothing";
  // The range runs past the one item into the entry and separator rows, which are passed over.
  WeightGridDeleteRows(E, wgArea, 1, 3);
  EXPECT_EQ(E.AreaWeights().Count(), 0);
}

// Plate thickness is typed and shown in a small unit, millimetres for metric and inches for feet
// and inches, but stored in design units. A typed 0.5 is stored as 0.0005 in metres and as 0.5 /
// 12, about 0.0417, in feet.
TEST_F(WeightEstimate, TheStructureTableShowsThicknessInMillimetresOrInches) {
  AddPlate("Deck", {0, 0, 10, 10, 3});
  struct TCase {
    TDesignUnits Units;
    const char* Unit;
    double Stored; // design units per typed 0.5
  };
  const TCase Cases[] = {{duMetres, "mm", 0.0005}, {duFeet, "in", 0.5 / 12}, {duInches, "in", 0.5},
                         {duMilliMetres, "mm", 0.5}};
  for (const TCase& Case : Cases) {
    SetDesignUnits(Case.Units);
    TGeoWeightEstimate& E = Estimate();
    // The same estimate serves all four units, so it is emptied to make the new item row 1 again.
    E.StructuralWeights().Clear();
    E.StructuralWeights().AddItem().SetName("Deck");
    WeightGridEdit(E, wgStructure, 4, 1, TZtGridValue{std::string("0.5")});
    TZtGridBase Grid;
    FillWeightItemGrid(E, wgStructure, Grid);
    EXPECT_EQ(CellText(Grid, 4, 0), std::string("Thickness [") + Case.Unit + "]");
    EXPECT_NEAR(E.StructuralWeights().GetWeightItem(0).Thickness(), Case.Stored, 1e-12) << Case.Unit;
    // Converting back for display must give the typed 0.5 in each unit.
    EXPECT_EQ(CellText(Grid, 4, 1), "0.500") << Case.Unit;
  }
  // The design units are global state; left at millimetres they would change the results of tests
  // that run later.
  SetDesignUnits(duMetres);
}

TEST_F(WeightEstimate, OnlyTheEditableCellsCanBeSelected) {
  AddPlate("Centred", {0, -5, 4, 5, 0});
  AddPlate("Side", {0, 0, 4, 5, 1});
  TGeoWeightEstimate& E = Estimate();
  E.AreaWeights().AddItem().SetName("Centred");
  E.AreaWeights().AddItem().SetName("Side");
  TZtGridBase Grid;
  FillWeightItemGrid(E, wgArea, Grid);
  struct TCase {
    int32_t Col, Row;
    bool Editable;
  };
  // In the area table the name, density and copy columns (0, 3 and 4) take input and the rest is
  // computed. The copy cell also depends on its item: it is closed for the plate on the
  // centreplane. In the entry row the name alone can be edited.
  const TCase Cases[] = {
      {0, 1, true},  {1, 1, false}, {2, 1, false}, {3, 1, true}, {4, 1, false} /* on the centreplane */,
      {4, 2, true},  {5, 2, false}, {6, 2, false}, {0, 3, true} /* entry name */, {3, 3, false},
      {0, 4, false} /* separator */, {0, 5, false} /* total */, {0, 0, false}};
  for (const TCase& Case : Cases)
    EXPECT_EQ(WeightGridCellEditable(E, wgArea, Case.Col, Case.Row), Case.Editable) << Case.Col << "," << Case.Row;
  // A copy cell that cannot be used is drawn in the button face colour.
  EXPECT_EQ(Grid.GetCell(4, 1).Color(), clBtnFace);
  WeightGridEdit(E, wgArea, 4, 2, TZtGridValue{true});
  EXPECT_TRUE(E.AreaWeights().GetWeightItem(1).CopySymmetrical());
  // A material chosen from the density list, and a typed number.
  AddBox("Tank", {0, 0, 0, 1, 1, 1});
  E.VolumeWeights().AddItem().SetName("Tank");
  std::vector<std::string> Choices;
  WeightGridDropDown(E, wgVolume, 3, Choices);
  ASSERT_NE(std::find(Choices.begin(), Choices.end(), "Steel (7.850)"), Choices.end());
  WeightGridEdit(E, wgVolume, 3, 1, TZtGridValue{std::string("Steel (7.850)")});
  // The box has volume 1, so the list's weight equals the density chosen or typed.
  EXPECT_NEAR(E.VolumeWeights().Weight(), 7.85, 1e-9);
  WeightGridEdit(E, wgVolume, 3, 1, TZtGridValue{std::string("2.5")});
  EXPECT_NEAR(E.VolumeWeights().Weight(), 2.5, 1e-9);
  // Choices still holds the materials from the call above; the exact comparison below shows that
  // the list is replaced and not appended to. Column 0 offers the entities that are valid
  // references.
  WeightGridDropDown(E, wgVolume, 0, Choices);
  EXPECT_EQ(Choices, (std::vector<std::string>{"Centred", "Side", "Tank"}));
}

} // namespace weight_test
} // namespace hulvane
