// The Holtrop and Mennen settings entity: its defaults, its settings and appendages, the bulb
// measurement, the document block and the results, measured against the calculation driven
// directly with the hull's own figures.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "analysis/GHoltropMennen.h"
#include "foundation/Formatting.h"
#include "controls/ZtGraph.h"
#include "controls/ZtGridClipboard.h"
#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPGonlist.h"
#include "kernel/PolygonList.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ValueLists.h"
#include "kernel/Curve.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {
namespace hm_entity_test {

// Metres per second in one knot, rounded to four decimals. Velocities are compared within 1e-12
// below, so the entity has to convert with this same rounded factor.
constexpr double Knot = 0.5144;

// Each test gets a fresh document, but the console procedure, the class registry and the design
// units are global. The constructor redirects the console into Lines, and the destructor puts the
// console and units back so that one test cannot influence the next.
class HoltropMennenEntity : public ::testing::Test {
protected:
  HoltropMennenEntity() : Previous(GlobalConsole->WritelnProc()) {
    // The lambda holds this, so it may stay installed only as long as the fixture lives.
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
    RegisterGeometryClass(GeoBoxClass());
    RegisterGeometryClass(GeoPlineClass());
    RegisterGeometryClass(GeoPGonlistClass());
    RegisterGeometryClass(GeoHoltropMennenClass());
  }
  ~HoltropMennenEntity() override {
    // Must run before the members are destroyed: the installed lambda writes to Lines, and a
    // message arriving later would reach a dead vector.
    GlobalConsole->SetWritelnProc(Previous);
    // A test may end in millimetres, as the last case of the comparison with the calculation does,
    // so the global unit returns to metres here.
    SetDesignUnits(duMetres);
  }

  // A wall-sided barge L long, B wide and D deep from X = 0 with its keel at Z = 0, its ends
  // pointed over a quarter of the length each way (a hexagon in plan), selected alone.
  TGeometry* AddHull(double L, double B, double D, double Draught) {
    auto Hull = std::make_unique<TGeoPGonlist>();
    // For L 100 and B 16, A is 25 and Y is 8. The plan is then a 50 by 16 rectangle (800) plus two
    // end triangles of 200 each, 1200 in all, which is 0.75 L B and explains the waterplane
    // coefficient used in TBoxShip.
    const double A = L / 4, Y = B / 2;
    const TMVector Plan[6] = {{0, 0, 0}, {A, -Y, 0}, {L - A, -Y, 0}, {L, 0, 0}, {L - A, Y, 0}, {A, Y, 0}};
    // The index wraps at 6, so the last side face, from corner 5 to corner 6, closes onto corner
    // 0.
    const auto Bottom = [&](int I) { return Plan[I % 6]; };
    const auto Top = [&](int I) { const TMVector P = Plan[I % 6]; return TMVector{P.X, P.Y, D}; };
    TPolygonList& Faces = Hull->PolygonList();
    for (int I = 1; I < 5; ++I) {
      Faces.Add(MakeTriangle(Top(0), Top(I), Top(I + 1)));
      Faces.Add(MakeTriangle(Bottom(0), Bottom(I + 1), Bottom(I)));
    }
    // Going along the bottom edge first and then up turns the side normals outward, consistent
    // with deck and bottom.
    for (int I = 0; I < 6; ++I) Faces.Add(MakeQuad(Bottom(I), Bottom(I + 1), Top(I + 1), Top(I)));
    Hull->SetName("Hull");
    // The document takes ownership here; callers get a plain pointer that they must not delete.
    TGeometry* Added = Doc.Add(std::move(Hull));
    Added->SetDesignDraught(Draught);
    // Clearing first makes the hull the only selected object. CreateEntity works from the
    // selection and returns null when nothing is selected.
    Doc.SelectNone();
    Added->SetSelected(true);
    return Added;
  }
  std::string Saved() {
    std::ostringstream F;
    Doc.WriteDataToFile(F);
    return F.str();
  }
  void Load(const std::string& AText) {
    const std::string Name = ::testing::TempDir() + "holtrop_entity_test.geo";
    {
      // Binary mode keeps the \r\n line ends of the block exactly as Saved returned them. The
      // enclosing scope closes the stream, so the text is fully written before the document reads
      // the file.
      std::ofstream F(Name, std::ios::binary);
      F << AText;
    }
    Doc.LoadFromFile(Name);
    std::remove(Name.c_str());
  }
  // Returns the first such entity in document order, or null. Tests use it after a load, since a
  // pointer obtained before the load does not refer to the entity that was read.
  TGeoHoltropMennen* Find() {
    for (int I = 0; I < Doc.Count(); ++I)
      if (auto* H = dynamic_cast<TGeoHoltropMennen*>(Doc.GetObject(I))) return H;
    return nullptr;
  }

  TGeometryInterface Doc;
  // Console output caught since the fixture was built. Tests clear it just before the call whose
  // messages they want to check.
  std::vector<std::string> Lines;
  TConsoleProcedure Previous;
};

// The calculation fed by hand with the barge's figures in metres: length, breadth and draught,
// the hexagon's area times the draught, Cm 1, Cwp 0.75, the centre of buoyancy amidships and the
// wetted area of bottom and sides as the section girths give it.
struct TBoxShip {
  // These are always metres, even when the document is in millimetres.
  double L, B, T;
  // AFactor is metres per document unit, 0.001 for millimetres. Settings read from the entity are
  // in document units, so lengths are multiplied by it once and areas twice. The entity's settings
  // must be final before this call, because they are copied here.
  std::unique_ptr<THoltropMennen> Calculation(const TGeoHoltropMennen& E, double AFactor) const {
    auto C = std::make_unique<THoltropMennen>();
    C->SetLengthUnderwater(L);
    C->SetBreadth(B);
    C->SetDraughtForward(T);
    C->SetDraughtAft(T);
    // For the 100 by 16 by 6 ship this is 1200 m², giving a volume of 7200 m³ and, further down, a
    // wetted area of 1200 + 2 * 6 * 100 = 2400 m².
    const double Plane = 0.75 * L * B;
    C->SetVolume(Plane * T);
    C->SetLongitudinalCentreOfBuoyancy(0);
    C->SetMidshipSectionCoefficient(1);
    C->SetWaterplaneCoefficient(0.75);
    // The hydrostatics integrate the girths of the sections along the length: bottom plus both
    // sides, 2 T each, whatever the slope of the pointed ends.
    C->SetWettedArea(Plane + 2 * T * L);
    C->SetTransverseBulbArea(0);
    C->SetVerticalCentreofBulbArea(0);
    C->SetTransomArea(E.TransomArea() * AFactor * AFactor);
    C->SetCStern(E.CStern());
    C->SetWaterDensity(E.WaterDensity());
    C->SetWaterViscosity(E.WaterViscosity());
    TPropellorParameters& P = C->Propellor();
    P.SetSeries(E.PropellorSeries());
    P.SetConfiguration(E.PropellorConfiguration());
    P.SetOptimisations(PropellorOptimisationToSet(E.PropellorOptimisation()));
    P.SetBlades(E.PropellorBladeCount());
    // The same starting diameter the entity derives from its draught, 4 m for a draught of 6 m.
    // Both sides have to start alike for the results to agree.
    P.SetDiameter(T * 2 / 3);
    P.SetDesignVelocity(E.PropellorDesignSpeed() * Knot);
    P.SetExpandedAreaRatio(0.6);
    // Depth of the shaft below the waterline: with a draught of 6 m and a shaft height of 2500 mm
    // it is 6 - 2.5 = 3.5 m.
    P.SetImmersion(T - E.PropellorShaftHeight() * AFactor);
    return C;
  }
};

// Only the hull's draught is supplied by the test; the other settings must come from the entity
// itself, and they must be enough to calculate at once without further input.
TEST_F(HoltropMennenEntity, ANewEntityTakesItsDefaultsFromTheHull) {
  AddHull(100, 16, 10, 6);
  TGeoHoltropMennen* E = TGeoHoltropMennen::CreateEntity(Doc);
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->GetName(), "HoltropMennen1");
  // The series reads as first speed, last speed and step in knots, so 5 to 20 by 1 yields the 16
  // results counted below.
  EXPECT_EQ(E->Speeds(), "(5, 20, 1)");
  EXPECT_DOUBLE_EQ(E->GetDesignDraught(), 6);
  EXPECT_DOUBLE_EQ(E->PropellorDesignSpeed(), 15);
  EXPECT_EQ(E->PropellorConfiguration(), pcSingleScrew);
  EXPECT_EQ(E->PropellorSeries(), psWageningenB);
  EXPECT_EQ(PropellorOptimisationToString(E->PropellorOptimisation()), "Pitch, RPM");
  EXPECT_EQ(E->PropellorBladeCount(), 4);
  // The diameter started at two thirds of the draught; optimising the pitch keeps it.
  EXPECT_NEAR(E->PropellorDiameter(), 4, 1e-12);
  // An empty text means the calculation has no input left undefined.
  EXPECT_EQ(E->Data().UndefinedInput(), "");
  EXPECT_EQ(E->Data().Count(), 16);
  EXPECT_TRUE(E->Overrides().Empty());
  // The same hull asked again gives the same settings.
  EXPECT_EQ(TGeoHoltropMennen::CreateEntity(Doc), E);
  Doc.SelectNone();
  EXPECT_EQ(TGeoHoltropMennen::CreateEntity(Doc), nullptr);
}

// Two hulls, and one of them in millimetres: the results equal those of the calculation fed with
// the box's figures in metres.
TEST_F(HoltropMennenEntity, ResultsEqualTheCalculationFedWithTheHullInMetres) {
  struct TCase {
    TBoxShip Ship;
    TDesignUnits Units;
    double Factor; // document units per metre
  };
  const TCase Cases[] = {{{100, 16, 6}, duMetres, 1}, {{140, 20, 8}, duMetres, 1}, {{100, 16, 6}, duMilliMetres, 1000}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Ship.L);
    // Removes the hull and entity of the previous case; otherwise CreateEntity could meet objects
    // built in other units.
    Doc.Clear();
    // Set before the hull is added, so that the hull and the entity's defaults are both created in
    // these units.
    SetDesignUnits(Case.Units);
    const double F = Case.Factor;
    AddHull(Case.Ship.L * F, Case.Ship.B * F, 12 * F, Case.Ship.T * F);
    TGeoHoltropMennen* E = TGeoHoltropMennen::CreateEntity(Doc);
    ASSERT_NE(E, nullptr);
    // Given in document units, 2500 in the millimetre case, and set before Calculation reads it
    // back.
    E->SetPropellorShaftHeight(2.5 * F);
    auto C = Case.Ship.Calculation(*E, 1 / F);
    TArray Speeds;
    // Spells out the entity's default series by hand, converted to metres per second.
    for (int K = 5; K <= 20; ++K) Speeds.Add(K * Knot);
    C->Evaluate(Speeds);
    // Stops the test on a mismatch, since the loop below indexes both result lists with the same
    // I.
    ASSERT_EQ(E->Data().Count(), C->Count());
    for (int I = 0; I < C->Count(); ++I) {
      const THoltropMennenResistance& Got = E->Data().GetResistance(I);
      const THoltropMennenResistance& Want = C->GetResistance(I);
      EXPECT_NEAR(Got.Velocity, Want.Velocity, 1e-12);
      // The entity obtains its volume and areas from the hull's faces while the reference uses
      // closed formulas, so forces, powers and revolutions are compared with a relative tolerance
      // of 2e-5.
      EXPECT_NEAR(Got.Rt, Want.Rt, 2e-5 * Want.Rt);
      EXPECT_NEAR(Got.Pe, Want.Pe, 2e-5 * Want.Pe);
      EXPECT_NEAR(Got.Rf, Want.Rf, 2e-5 * Want.Rf);
      EXPECT_NEAR(Got.RPM, Want.RPM, 2e-5 * Want.RPM);
      EXPECT_NEAR(Got.Pd, Want.Pd, 2e-5 * Want.Pd);
      EXPECT_GT(Got.RPM, 0);
    }
    // A volume grows with the cube of the unit factor: 7200 m³ becomes 7.2e12 in millimetres. The
    // tolerance is scaled the same way.
    EXPECT_NEAR(E->Hydrostatics().Volume, 0.75 * Case.Ship.L * Case.Ship.B * Case.Ship.T * F * F * F, 2e-6 * Case.Ship.L * Case.Ship.B * Case.Ship.T * F * F * F);
    // The diameter is kept in the document's units.
    EXPECT_NEAR(E->PropellorDiameter(), Case.Ship.T * F * 2 / 3, 1e-9 * F);
  }
}

TEST_F(HoltropMennenEntity, EachSetterActsOnlyOnAChangeAndRecalculates) {
  AddHull(100, 16, 10, 6);
  TGeoHoltropMennen* E = TGeoHoltropMennen::CreateEntity(Doc);
  // The default series starts at 5 knots in steps of 1, so index 10 is the result at 15 knots.
  const double Rt15 = E->Data().GetResistance(10).Rt;
  E->SetTransomArea(10);
  EXPECT_GT(E->Data().GetResistance(10).Rt, Rt15) << "an immersed transom adds resistance";
  E->SetSpeeds("(10,12,1)");
  EXPECT_EQ(E->Data().Count(), 3);
  // The unfinished text must leave the previous series in place rather than empty it.
  E->SetSpeeds("(10,,");
  EXPECT_EQ(E->Speeds(), "(10, 12, 1)") << "a text the series refuses is ignored";
  // The computed half angle is taken back; typing the same value still marks it typed.
  const double Computed = E->EntranceHalfAngle();
  EXPECT_GT(Computed, 0);
  E->SetEntranceHalfAngle(Computed);
  EXPECT_TRUE(E->Overrides().Contains(hoEntranceHalfAngle));
  // This hull measures no bulb, so the value does not change at all; the override flag alone
  // records that it was typed.
  E->SetBulbArea(0);
  EXPECT_TRUE(E->Overrides().Contains(hoBulbArea)) << "typing the measured value still sets the override";
  E->SetOverrides({});
  EXPECT_TRUE(E->Overrides().Empty());
  // Asking for this override has no lasting effect: it is gone again once SetOverrides returns.
  E->SetOverrides({hoWettedSurfaceArea});
  EXPECT_FALSE(E->Overrides().Contains(hoWettedSurfaceArea));
}

// Changing the optimisation recalculates at once, and the optimised diameter replaces the given
// one in the entity, from where it is also saved.
TEST_F(HoltropMennenEntity, ADiameterChoiceOptimisesTheDiameterAndPowersTheShip) {
  AddHull(100, 16, 10, 6);
  TGeoHoltropMennen* E = TGeoHoltropMennen::CreateEntity(Doc);
  const double Given = E->PropellorDiameter();
  // Drops messages from creating the entity, so the loop below judges only what the new choice
  // prints.
  Lines.clear();
  ASSERT_NO_THROW(E->SetPropellorOptimisation(StringToPropellorOptimisation("Diameter")));
  EXPECT_EQ(E->PropellorOptimisation(), poDiameterPitch);
  for (const std::string& L : Lines) EXPECT_EQ(L.find("not yet implemented"), std::string::npos) << L;
  ASSERT_EQ(E->Data().Count(), 16);
  EXPECT_GT(E->Data().GetResistance(0).Rt, 0);
  EXPECT_GT(E->Data().GetResistance(0).RPM, 0) << "powered";
  EXPECT_GT(E->Data().GetResistance(0).Pd, 0);
  EXPECT_NE(E->PropellorDiameter(), Given) << "the optimised diameter is taken back";
  // The block stores the full text of the choice, not the shorter "Diameter" it was set with.
  EXPECT_NE(Saved().find("PropellorOptimisation=Pitch, Diameter\r\n"), std::string::npos);
  EXPECT_NE(Saved().find(Format("PropellorDiameter=%0.3f\r\n", E->PropellorDiameter())), std::string::npos);
}

// Text that matches no choice, the empty one included, falls back to poPitchRPM, which is also the
// default of a new entity.
TEST(HoltropMennenTexts, OptimisationTextsReadWithoutRegardToCase) {
  const std::pair<const char*, TGeoHoltropMennenPropellorOptimisation> Cases[] = {
      {"area, pitch, rpm", poAreaPitchRPM}, {"Pitch, RPM", poPitchRPM},          {"rpm", poRPM},
      {"Diameter", poDiameterPitch},        {"Area, Pitch, Diameter", poAreaDiameterPitch},
      {"x", poPitchRPM},                    {"", poPitchRPM}};
  for (const auto& [Text, Want] : Cases) EXPECT_EQ(StringToPropellorOptimisation(Text), Want) << Text;
  // The old entry shows that the list is replaced and not appended to: five texts must remain, not
  // six.
  std::vector<std::string> List{"stale"};
  PropellorOptimisationList(List);
  ASSERT_EQ(List.size(), 5u);
  for (size_t I = 0; I < List.size(); ++I) {
    // The list follows the order of the enumeration, so a position in it converts directly to the
    // value. Reordering one without the other breaks this.
    const auto O = static_cast<TGeoHoltropMennenPropellorOptimisation>(I);
    EXPECT_EQ(StringToPropellorOptimisation(List[I]), O) << "each text reads back as itself";
    EXPECT_EQ(PropellorOptimisationToString(O), List[I]);
  }
  // Choosing RPM alone yields an empty set of optimisations.
  EXPECT_TRUE(PropellorOptimisationToSet(poRPM).Empty());
  EXPECT_TRUE(PropellorOptimisationToSet(poAreaPitchRPM).Contains(optArea));
  std::vector<std::string> Types;
  AppendageTypeList(Types);
  ASSERT_EQ(Types.size(), 9u);
  // Starts with a different type, so the result below can only come from the conversion.
  TGeoHMAppendageType Type = hmaRudderSingle;
  EXPECT_TRUE(StringToAppendageType("shaft bracket", Type));
  EXPECT_EQ(Type, hmaShaftBracket);
  // Unlike the optimisation texts, an unknown appendage text is reported by a false return instead
  // of a default.
  EXPECT_FALSE(StringToAppendageType("<remove>", Type));
}

TEST_F(HoltropMennenEntity, AppendagesGiveTheAreaWeightedFormFactor) {
  AddHull(100, 16, 10, 6);
  // A closed planar triangle of 6 m² as an appendage entity.
  auto Fin = std::make_unique<TGeoPline>();
  // A right triangle in the plane Y = 0 with legs of 4 along X and 3 along Z, hence 6 m².
  // Repeating the first point at the end closes it.
  Fin->Polyline().Add(10, 0, 1);
  Fin->Polyline().Add(14, 0, 1);
  Fin->Polyline().Add(10, 0, 4);
  Fin->Polyline().Add(10, 0, 1);
  Fin->SetName("Fin");
  Doc.Add(std::move(Fin));
  TGeoHoltropMennen* E = TGeoHoltropMennen::CreateEntity(Doc);
  TGeoHMAppendage& Bracket = E->Appendages().Add(hmaShaftBracket);
  EXPECT_DOUBLE_EQ(Bracket.K2p1(), 3.0);
  E->Appendages().Delete(0);
  E->Appendages().Delete(5); // outside: ignored
  // A is used again after the next Add, so references handed out by the list must remain valid
  // while it grows.
  TGeoHMAppendage& A = E->Appendages().Add(hmaRudderSingle);
  A.SetArea(10);
  TGeoHMAppendage& B = E->Appendages().Add(hmaShaftBracket);
  B.SetArea(30);
  EXPECT_DOUBLE_EQ(E->AppendageArea(), 40);
  // (10 * 1.4 + 30 * 3.0) / 40 = 104 / 40 = 2.6: each factor counts in proportion to its area.
  EXPECT_NEAR(E->AppendageK2p1(), 2.6, 1e-12);
  // Choosing an entity clears the typed area: the measured triangle counts, doubled when
  // double-sided.
  A.SetName("Fin");
  EXPECT_EQ(A.TypedArea(), 0);
  EXPECT_NEAR(A.Area(), 6, 1e-9);
  A.SetDoubleSided(true);
  EXPECT_NEAR(A.Area(), 12, 1e-9);
  // The doubled triangle now weighs in with 12 m²: (16.8 + 90) / 42, about 2.543.
  EXPECT_NEAR(E->AppendageK2p1(), (12 * 1.4 + 30 * 3.0) / 42, 1e-12);
  // A name that is no entity unbinds: nothing typed, no area.
  std::vector<std::string> Candidates;
  E->EnumerateAreaGeometry(Candidates);
  EXPECT_EQ(Candidates, (std::vector<std::string>{"Hull", "Fin", "<none>"})) << "polygon lists and planar polylines";
  const std::string Block = Saved();
  // Two kinds of line: a bound appendage stores type, 1 + k2, the double-sided flag and the
  // entity's name, a typed one stores type, 1 + k2 and the area. Their number comes first.
  EXPECT_NE(Block.find("NumberOfAppendages=2\r\nGeometryAppendage=0,1.40,True,Fin\r\nAreaAppendage=3,3.00,30.000\r\n"),
            std::string::npos)
      << Block;
  E->Appendages().Delete(0);
  // Deleting is followed by an explicit evaluation before the factor is read. With the rudder gone
  // only the bracket's 3.0 is left to average.
  E->PrepareAndEvaluate();
  EXPECT_NEAR(E->AppendageK2p1(), 3.0, 1e-12);
  // A name that is no entity leaves no reference; the typed area stays.
  B.SetName("Nothing");
  // Contrast with A above, where a name that was found cleared the typed area: here the 30 must
  // survive.
  EXPECT_EQ(B.Geometry(), nullptr);
  EXPECT_EQ(B.Area(), 30);
}

// Changes settings, saves, alters one appendage line in the text and loads it, so the checks below
// read values that went through the block.
TEST_F(HoltropMennenEntity, TheBlockRestoresEverySettingAndTheStoredAppendageLines) {
  AddHull(100, 16, 10, 6);
  TGeoHoltropMennen* E = TGeoHoltropMennen::CreateEntity(Doc);
  E->SetPropellorDesignSpeed(18);
  E->SetBulbArea(12.5);
  E->SetPropellorConfiguration(pcTwinScrew);
  E->SetPropellorOptimisation(poAreaPitchRPM);
  E->SetSpeeds("(12,16,2)");
  E->SetWaterDensity(1000);
  E->Appendages().Add(hmaBilgeKeel).SetArea(7.25);
  std::string Text = Saved();
  EXPECT_NE(Text.find("BulbArea=12.500\r\n"), std::string::npos) << Text;
  EXPECT_NE(Text.find("PropellorDesignSpeed=18.000\r\n"), std::string::npos);
  // An appendage line keeps its stored type and 1 + k2, not the type's default.
  const std::string Line = "AreaAppendage=5,1.40,7.250";
  // Type 3 would default to 3.0 and the old line held 1.40, so reading back 1.10 proves the factor
  // comes from the line itself.
  Text.replace(Text.find(Line), Line.size(), "AreaAppendage=3,1.10,7.250");
  Load(Text);
  TGeoHoltropMennen* R = Find();
  ASSERT_NE(R, nullptr);
  EXPECT_DOUBLE_EQ(R->PropellorDesignSpeed(), 18);
  // The hull has no bulb to measure, so 12.5 survives only if loading also restores the override.
  EXPECT_TRUE(R->Overrides().Contains(hoBulbArea));
  EXPECT_DOUBLE_EQ(R->BulbArea(), 12.5);
  EXPECT_EQ(R->PropellorConfiguration(), pcTwinScrew);
  EXPECT_EQ(R->PropellorOptimisation(), poAreaPitchRPM);
  EXPECT_EQ(R->Speeds(), "(12, 16, 2)");
  EXPECT_DOUBLE_EQ(R->WaterDensity(), 1000);
  // The link to the hull is restored through its name.
  EXPECT_EQ(R->AssociatedName(), "Hull");
  ASSERT_EQ(R->Appendages().Count(), 1);
  EXPECT_EQ(R->Appendages().GetAppendage(0).AppendageType(), hmaShaftBracket);
  EXPECT_DOUBLE_EQ(R->Appendages().GetAppendage(0).K2p1(), 1.1);
  EXPECT_DOUBLE_EQ(R->Appendages().GetAppendage(0).Area(), 7.25);
}

TEST_F(HoltropMennenEntity, BadBlocksAreRefusedNamingTheLine) {
  // In turn: a text where a number belongs, a count of two followed by a single line, an appendage
  // type beyond the nine known, a negative count, and a fraction where a whole number is needed.
  const char* Bad[] = {"DesignDraught=abc", "NumberOfAppendages=2\r\nAreaAppendage=1,1.4,3", "NumberOfAppendages=1\r\nAreaAppendage=12,1.4,3",
                       "NumberOfAppendages=-1", "PropellorBladeCount=2.5"};
  for (const char* Line : Bad) {
    SCOPED_TRACE(Line);
    TGeoHoltropMennen E;
    // The empty line ends the block. In the second case the reader meets it where the other
    // appendage line should be.
    std::istringstream F(std::string("Geometry=Hull\r\n") + Line + "\r\n\r\n");
    EXPECT_THROW(E.Load(F), EReadError);
  }
}

TEST(HoltropMennenBulb, TheNeckIsTheFurthestAftPointBetweenNoseAndStem) {
  // Aft to forward: keel, the bulb's underside to its nose at X 104, back to the neck at X 99.5,
  // up the stem through the waterline at Z 6 to X 102.
  TPolyline Profile;
  for (const auto& [X, Z] : std::vector<std::pair<double, double>>{
           {0, 8}, {0, 0}, {95, 0}, {102, 1}, {104, 2.5}, {102, 3.8}, {99.5, 4.2}, {101, 6}, {102, 8}})
    Profile.Add(X, 0, Z);
  double Neck = 0;
  // The stem crosses the waterline at X 101 and the nose lies ahead of it at 104; between the two
  // the profile falls back to 99.5, which is the neck.
  ASSERT_TRUE(FindBulbNeck(Profile, 6, Neck));
  EXPECT_DOUBLE_EQ(Neck, 99.5);
  TPolyline Reversed;
  Reversed.Assign(Profile);
  // The answer must not depend on whether the profile was drawn from aft or from forward.
  Reversed.ReversePointOrder();
  ASSERT_TRUE(FindBulbNeck(Reversed, 6, Neck));
  EXPECT_DOUBLE_EQ(Neck, 99.5);
  // A plain raked stem has no nose forward of the waterline.
  TPolyline Plain;
  for (const auto& [X, Z] : std::vector<std::pair<double, double>>{{0, 8}, {0, 0}, {95, 0}, {100, 6}, {101, 8}})
    Plain.Add(X, 0, Z);
  // The stem meets the waterline at X 100 and nothing below it reaches further forward, so there
  // is no neck.
  EXPECT_FALSE(FindBulbNeck(Plain, 6, Neck));
  // A profile the waterplane misses.
  EXPECT_FALSE(FindBulbNeck(Plain, 20, Neck));
}

TEST_F(HoltropMennenEntity, AHullWithoutBulbOrRepresentationMeasuresNothing) {
  TGeometry* Hull = AddHull(100, 16, 10, 6);
  TGeoBox Block;
  Block.Box().SetBox(100, 16, 10, 50, 0, 5);
  EXPECT_EQ(MeasureBulb(Block, 6).Area, 0);
  // On the centreline the barge ends in a vertical edge at X 100, so nothing projects ahead of its
  // waterline and the bulb area is zero.
  const TAreaSummary Box = MeasureBulb(*Hull, 6);
  EXPECT_EQ(Box.Area, 0);
  // An open line of two points encloses nothing; both the area and its height must come back as
  // zero.
  TGeoPline Line;
  Line.Polyline().Add(0, 0, 0);
  Line.Polyline().Add(1, 0, 0);
  const TAreaSummary None = MeasureBulb(Line, 6);
  EXPECT_EQ(None.Area, 0);
  EXPECT_EQ(None.Z, 0);
}

TEST_F(HoltropMennenEntity, TheExampleShipReplacesInputsAndSettings) {
  AddHull(100, 16, 10, 6);
  TGeoHoltropMennen* E = TGeoHoltropMennen::CreateEntity(Doc);
  Lines.clear();
  E->SetTestCase(tcHoltropMennen);
  // A single number is also a valid series and gives exactly one result.
  EXPECT_EQ(E->Speeds(), "25");
  EXPECT_EQ(E->PropellorSeries(), psNone);
  EXPECT_DOUBLE_EQ(E->PropellorDiameter(), 8);
  EXPECT_DOUBLE_EQ(E->BulbArea(), 20);
  EXPECT_DOUBLE_EQ(E->AppendageK2p1(), 1.5);
  ASSERT_EQ(E->Data().Count(), 1);
  // The published example: S 7381.45 m², Rf 869.5 kN, Rapp 8.83 kN, Rw 557 kN.
  EXPECT_NEAR(E->Hydrostatics().WettedArea, 7381.45, 0.01);
  const THoltropMennenResistance& R = E->Data().GetResistance(0);
  // Resistances are held in newtons; dividing by 1000 gives the kilonewtons of the example.
  EXPECT_NEAR(R.Rf / 1000, 869.5, 0.1);
  EXPECT_NEAR(R.RApp / 1000, 8.83, 0.01);
  EXPECT_NEAR(R.Rw / 1000, 557, 1);
  EXPECT_FALSE(Lines.empty()) << "the trace is on";
}

TEST_F(HoltropMennenEntity, ResultGridsCopyTheResultsWithTheirHeaders) {
  AddHull(140, 20, 12, 8);
  TGeoHoltropMennen* E = TGeoHoltropMennen::CreateEntity(Doc);
  // Three speeds, 10, 12 and 14 knots, so each grid has a header row and three result rows.
  E->SetSpeeds("(10,14,2)");
  TZtGridBase Resistance, Powering, Coefficients;
  FillHoltropMennenResistanceGrid(*E, Resistance);
  FillHoltropMennenPoweringGrid(*E, Powering);
  FillHoltropMennenCoefficientsGrid(*E, Coefficients);
  const std::string Text = GridClipboardTexts(Resistance, true).Text;
  std::istringstream Rows(Text);
  std::string Row;
  std::getline(Rows, Row);
  // getline removes only the \n, so the \r of the row's end is still part of the text.
  EXPECT_EQ(Row, "Speed [Knots]\tFn\tRf [kN]\t1 + k1\tRapp [kN]\tRw [kN]\tRb [kN]\tRtr [kN]\tRa [kN]\tRv [kN]\tRt [kN]\t"
                 "Pe [kW]\r");
  for (int I = 0; I < 3; ++I) {
    std::getline(Rows, Row);
    const THoltropMennenResistance& R = E->Data().GetResistance(I);
    EXPECT_EQ(Row.substr(0, Row.find('\t')), Format("%0.2f", 10.0 + 2 * I));
    // Rt and Pe are the last two columns. Searching for them as one tab-separated piece checks
    // their values, decimals and order together.
    EXPECT_NE(Row.find(Format("\t%0.2f\t%0.1f", R.Rt / 1000, R.Pe / 1000)), std::string::npos) << Row;
  }
  EXPECT_EQ(Powering.ColCount(), 10);
  EXPECT_EQ(GridValueText(Powering.GetCell(9, 0).Value()), "RPM");
  // Cells are addressed by column and then row. Row 0 holds the headers, so row 2 is result 1.
  EXPECT_NEAR(GridValueToDouble(Powering.GetCell(9, 2).Value()), E->Data().GetResistance(1).RPM, 1e-9);
  EXPECT_EQ(Coefficients.ColCount(), 7);
  // The coefficient is shown multiplied by 1000; row 3 is result 2.
  EXPECT_NEAR(GridValueToDouble(Coefficients.GetCell(6, 3).Value()), E->Data().GetResistance(2).Ct * 1000, 1e-12);
}

TEST_F(HoltropMennenEntity, ChartsPlotTheResultsAndTheOpenWaterCurvesToTheFirstNegativeEfficiency) {
  AddHull(140, 20, 12, 8);
  TGeoHoltropMennen* E = TGeoHoltropMennen::CreateEntity(Doc);
  E->SetSpeeds("(10,16,2)");
  TZtGraphModel Resistance, OpenWater, PoweringSpeed, PoweringRPM, SpeedRPM;
  PlotHoltropMennenResistance(*E, Resistance);
  PlotHoltropMennenOpenWater(*E, OpenWater);
  PlotHoltropMennenPoweringSpeed(*E, PoweringSpeed);
  PlotHoltropMennenPoweringRPM(*E, PoweringRPM);
  PlotHoltropMennenSpeedRPM(*E, SpeedRPM);
  ASSERT_EQ(Resistance.Series().Count(), 1);
  TZtSeries* Rt = Resistance.Series().GetSeriesByName("Rt");
  ASSERT_NE(Rt, nullptr);
  ASSERT_EQ(Rt->Count(), 4);
  for (int I = 0; I < 4; ++I) {
    EXPECT_NEAR(Rt->GetPoint(I)->X(), 10 + 2 * I, 1e-9);
    EXPECT_NEAR(Rt->GetPoint(I)->Y(), E->Data().GetResistance(I).Rt / 1000, 1e-9);
  }
  EXPECT_EQ(Resistance.YAxis().Min(), 0);
  // The open-water curves of a scratch model of the optimised propeller, computed here again.
  const TPropellorParameters& P = E->Data().Propellor();
  // Built from the propeller after optimisation, so its pitch and diameter match those behind the
  // plotted curves.
  TPropellorModel Model;
  Model.SetDiameter(P.Diameter());
  Model.SetPitch(P.Pitch());
  Model.SetExpandedAreaRatio(P.ExpandedAreaRatio());
  Model.SetBlades(P.Blades());
  // Counts the steps of the advance ratio, 2 / 180 each, up to the first negative efficiency or
  // the ratio 2.0. Last is then the index of that negative point, which makes the plotted count
  // Last + 1.
  int Last = 0;
  while (Last < 180 && Model.OpenWaterCharacteristics(2.0 * Last / 180).Eta0 >= 0) ++Last;
  TZtSeries* Eta = OpenWater.Series().GetSeriesByName("\xCE\xB7o");
  TZtSeries* Kq = OpenWater.Series().GetSeriesByName("Kq");
  ASSERT_NE(Eta, nullptr);
  ASSERT_NE(Kq, nullptr);
  ASSERT_EQ(Eta->Count(), Last + 1) << "up to and including the first negative efficiency";
  EXPECT_LT(Eta->Last()->Y(), 0);
  // Also ensures that the curves reach point 40, which is read next.
  EXPECT_GT(Last, 50);
  // Kq is plotted ten times enlarged. Point 40 lies at an advance ratio of 80 / 180, about 0.444.
  EXPECT_NEAR(Kq->GetPoint(40)->Y(), 10 * Model.OpenWaterCharacteristics(2.0 * 40 / 180).Kq, 1e-12);
  EXPECT_EQ(PoweringSpeed.Series().Count(), 2);
  EXPECT_EQ(PoweringRPM.Series().GetSeriesByName("Pd")->GetPoint(1)->X(), E->Data().GetResistance(1).RPM);
  EXPECT_EQ(SpeedRPM.Series().GetSeriesByName("RPM")->Count(), 4);
  // Without a propeller only the effective power is plotted.
  E->SetPropellorSeries(psNone);
  // Plots into the model used before: one series instead of three shows that the earlier ones are
  // replaced.
  PlotHoltropMennenPoweringSpeed(*E, PoweringSpeed);
  ASSERT_EQ(PoweringSpeed.Series().Count(), 1);
  EXPECT_NE(PoweringSpeed.Series().GetSeriesByName("Pe"), nullptr);
}

} // namespace hm_entity_test
} // namespace hulvane
