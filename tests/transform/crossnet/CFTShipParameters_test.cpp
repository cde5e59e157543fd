#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/entities/CNSurfaceCombination.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/surface/CNSurface.h"
#include "hullgen/monohull/ShipNetworkFixture.h"
#include "crossnet/network/CrossnetCurve.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "transform/crossnet/CFTHydrostaticParameters.h"
#include "transform/crossnet/CFTManager.h"
#include "transform/crossnet/CFTShipParameters.h"
#include "transform/crossnet/CrossnetTransformFixtures.h"

namespace {
using namespace hulvane;
using namespace hulvane::testing;

// The form-curve hull (with or without a parallel middle body) in a manager with the monohull
// form topology, at 40 % of its height.
struct FormShip {
  CFTFormCurvesHull Hull;
  TCFTTransformationManager Manager;
  explicit FormShip(bool AParallelMiddleBody = true, double AHeightShare = 0.4,
                    const std::function<void(TCNMonohullFormCurves&)>& AShape = {})
      : Hull(AParallelMiddleBody, AShape) {
    RegisterCrossnetTransformationParameters();
    const TMaxMin Box = Hull.Store.Size();
    Manager.DateTimeText = [] { return std::string("01/02/2026 10:00:00"); };
    TCNNodeList Surfaces{Hull.Surface};
    EXPECT_TRUE(Manager.Initialise(Surfaces, &MakeFormTopology<TCNMonohullTopology>,
                                   Box.MinZ + AHeightShare * (Box.MaxZ - Box.MinZ)));
  }
  TCFTParameter* P(const std::string& AName) { return Manager.Parameters()->GetParameterByName(AName); }
  double Value(const std::string& AName) {
    TCFTParameter* Result = P(AName);
    if (!Result) throw Exception("no parameter " + AName);
    return Result->Value();
  }
  // Requests the value and runs the manager's update.
  void Set(const std::string& AName, double AValue) {
    P(AName)->SetValue(AValue);
    Manager.UpdateFromParameters();
  }
  TMVector Vertex(TCNFormTopologyIdent A, TCNFormTopologyIdent B) {
    TCFTVertex* V = Manager.FindTransformationVertex(A, B);
    if (!V) throw Exception("no vertex");
    return V->Position();
  }
  // Every vertex position of the current transformation.
  std::vector<TMVector> Vertices() {
    std::vector<TMVector> Result;
    TCFTTransformationPoints& Points = Manager.Transformation()->Points();
    for (int I = 0; I < Points.Count(); ++I) Result.push_back(Points.GetPoint(I)->OriginalPosition());
    return Result;
  }
};

// The union of the boxes of a state's curves.
TMaxMin CurvesBox(TCFTTransformationState& AState) {
  TMaxMin Box;
  TCNNodes& Nodes = AState.Store()->Nodes();
  for (int I = 0; I < Nodes.Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(Nodes.GetNode(I))) Box.Add(C->Representation().Size());
  return Box;
}

// The small ship of the hull tests (two midship sections 10 apart, plain stem, narrow transom)
// in a node store of its own and a manager with the monohull form topology, at draught 3; the
// flats end on the midship sections' control points, in the side's and the bottom's planes.
struct SmallShip : CNEntityNodeStore {
  ShipNetwork Ship{true, ShipPlainStem(50), ShipFlatsOnControlPoints};
  TCNSurface* Surface = nullptr;
  TCFTTransformationManager Manager;
  SmallShip() {
    RegisterCrossnetTransformationParameters();
    Surface = CFTStoreShip(*this, Ship);
    Manager.DateTimeText = [] { return std::string("01/02/2026 10:00:00"); };
    TCNNodeList Surfaces{Surface};
    EXPECT_TRUE(Manager.Initialise(Surfaces, &MakeFormTopology<TCNMonohullTopology>, 3));
  }
  TCFTParameter* P(const std::string& AName) { return Manager.Parameters()->GetParameterByName(AName); }
};

TEST(CFTShipParameters, TheSmallShipMeasuresItsDimensionsAsDrawn) {
  SmallShip S;
  // Midship sections at X = 40 and 50, transom foot at (5, 0, 2) under a deck corner at Y = 4,
  // stem top at X = 90, keel at Z = 0 and deck at Z = 6; draught 3.
  struct Case {
    const char* Name;
    double Value;
  } Cases[] = {{"PMBF", 50}, {"PMBA", 40},        {"PMB", 10},           {"XMid", 45}, {"LOA", 85},
               {"Depth", 6}, {"TransomX", 5}, {"TransomImmersion", 1}, {"TransomBreadth", 8}};
  for (const Case& C : Cases) {
    TCFTParameter* P = S.P(C.Name);
    ASSERT_NE(nullptr, P) << C.Name;
    // The depth is the height of the patches' tessellation. The flat of bottom hangs free (it ends
    // on control points of the midship sections), so nothing holds the bottom flat beside the keel:
    // the smooth Coons-Gregory pieces of the split bottom face pass up to 7.7 mm under the base line
    // near X = 54, where the bicubic blend stayed inside its control net, on the base line.
    EXPECT_NEAR(C.Value, P->Value(), std::string(C.Name) == "Depth" ? 0.01 : 1e-6) << C.Name;
  }
  // The waterline's ends against the topology's own search on the document's curves.
  TCNMonohullTopology Topology(&S.Ship.Nodes);
  EXPECT_NEAR(Topology.CalculateLBP(3), S.P("LBP")->Value(), 1e-6);
  EXPECT_NEAR(Topology.CalculateWaterlineLength(3), S.P("DWL")->Value(), 1e-6);
  // No flat of side meets the transom, and the deck ends inboard: a narrow transom.
  EXPECT_TRUE(S.P("TransomBreadth")->CanChange());
}

TEST(CFTShipParameters, TheSmallShipsBodyEndsAndTransomFollowTheirRequests) {
  struct Case {
    const char* Name;
    double Delta;
    std::vector<std::pair<const char*, double>> Expected; // changes of other values
  } Cases[] = {
      {"XMid", 2, {{"PMBF", 2}, {"PMBA", 2}, {"PMB", 0}}},
      {"PMB", 4, {{"PMBF", 2}, {"PMBA", -2}, {"XMid", 0}}},
      {"PMBF", 1, {{"PMBA", 0}, {"PMB", 1}}},
      {"TransomBreadth", 2, {}},
      {"TransomX", -1, {{"TransomBreadth", 0}, {"PMBA", 0}}},
      {"TransomImmersion", 0.5, {{"TransomX", 0}}},
  };
  for (const Case& C : Cases) {
    SmallShip S;
    std::vector<double> Before;
    for (const auto& E : C.Expected) Before.push_back(S.P(E.first)->Value());
    const double Value = S.P(C.Name)->Value();
    S.P(C.Name)->SetValue(Value + C.Delta);
    S.Manager.UpdateFromParameters();
    ASSERT_EQ(2, S.Manager.States().Count()) << C.Name;
    EXPECT_NEAR(Value + C.Delta, S.P(C.Name)->Value(), 1e-6) << C.Name;
    for (size_t I = 0; I < C.Expected.size(); ++I)
      EXPECT_NEAR(Before[I] + C.Expected[I].second, S.P(C.Expected[I].first)->Value(), 1e-6)
          << C.Name << " " << C.Expected[I].first;
  }
}

bool HasPointNear(const std::vector<TMVector>& APoints, const TMVector& AAt, double ATolerance = 1e-5) {
  for (const TMVector& P : APoints)
    if (std::fabs(P.X - AAt.X) < ATolerance && std::fabs(P.Y - AAt.Y) < ATolerance && std::fabs(P.Z - AAt.Z) < ATolerance)
      return true;
  return false;
}

TEST(CFTShipParameters, TheTwentyOneAreDefinedAndRegisteredAfterTheDraughtAsTabled) {
  RegisterCrossnetTransformationParameters();
  struct Row {
    const char* Name;
    const char* Description;
    const char* Category;
    const char* Units;
    int Decimals;
    bool CanChange; // before the first measurement
  } Rows[] = {
      {"PDF", "Parallel Deck Forward", "Parallel Middle Body", "m", 3, true},
      {"PDA", "Parallel Deck Aft", "Parallel Middle Body", "m", 3, true},
      {"PD", "Parallel Deck", "Parallel Middle Body", "m", 3, true},
      {"PMBF", "Parallel Middle Body Foreward", "Parallel Middle Body", "m", 3, true},
      {"PMBA", "Parallel Middle Body Aft", "Parallel Middle Body", "m", 3, true},
      {"PMB", "Parallel Middle Body", "Parallel Middle Body", "m", 3, true},
      {"XMid", "Midship", "Parallel Middle Body", "m", 3, true},
      {"LOA", "Length Overall", "Main Dimensions", "m", 3, false},
      {"LBP", "Length Between Perpendiculars", "Main Dimensions", "m", 3, false},
      {"DWL", "Design Waterline Length", "Main Dimensions", "m", 3, false},
      {"TransomX", "Transom Location", "Aft Geometry", "m", 3, true},
      {"TransomImmersion", "Transom Immersion", "Aft Geometry", "m", 3, true},
      {"TransomBreadth", "Transom Breadth", "Aft Geometry", "m", 3, true},
      {"ForefootX", "Forefoot Location (Intersection of Flat of Bottom/Stem)", "Forward Geometry", "m", 3, true},
      {"BMax", "Maximum Breadth", "Main Dimensions", "m", 3, true},
      {"BWL", "Waterline Breadth", "Main Dimensions", "m", 3, false},
      {"Depth", "Depth", "Main Dimensions", "m", 3, true},
      {"BilgeRadius", "BilgeRadius", "Midship Section Geometry", "m", 3, true},
      {"RiseOfFloor", "Rise of Floor at BMax", "Midship Section Geometry", "m", 3, true},
      {"BulbLength", "Bulb Length", "Forward Geometry", "m", 3, true},
      {"BulbArea", "Bulb Area at Fore Perpendicular (FP)", "Forward Geometry", "m²", 2, false},
  };
  const TCFTParameterRegistry& Registry = CFTParameterRegistry();
  ASSERT_EQ(39, Registry.Count());
  EXPECT_STREQ("TCFTDraughtParameter", Registry.GetParameterClass(0).ClassName);
  EXPECT_STREQ("TCFTPDF", Registry.GetParameterClass(1).ClassName);
  EXPECT_STREQ("TCFTBulbArea", Registry.GetParameterClass(21).ClassName);
  EXPECT_STREQ("TCFTDisplacement", Registry.GetParameterClass(22).ClassName);
  for (int I = 0; I < 21; ++I) {
    const Row& R = Rows[I];
    std::unique_ptr<TCFTParameter> P = Registry.GetParameterClass(I + 1).Create(nullptr);
    EXPECT_EQ(R.Name, P->Name());
    EXPECT_EQ(R.Description, P->Description()) << R.Name;
    EXPECT_EQ(R.Category, P->Category()) << R.Name;
    EXPECT_EQ(R.Units, P->Units()) << R.Name;
    EXPECT_EQ(R.Decimals, P->DecimalPlaces()) << R.Name;
    EXPECT_EQ(R.CanChange, P->CanChange()) << R.Name;
    EXPECT_EQ(0, P->SortTag());
    EXPECT_TRUE(P->Valid());
  }
}

TEST(CFTShipParameters, MiddleBodyAndLengthsMeasureTheirJunctionsAndCrossings) {
  FormShip F;
  const TMVector Forward = F.Vertex(tiMidshipSectionForward, tiCentreline);
  const TMVector Aft = F.Vertex(tiMidshipSectionAft, tiCentreline);
  EXPECT_NEAR(Forward.X, F.Value("PMBF"), 1e-12);
  EXPECT_NEAR(Aft.X, F.Value("PMBA"), 1e-12);
  EXPECT_NEAR(Forward.X - Aft.X, F.Value("PMB"), 1e-12);
  EXPECT_NEAR((Forward.X + Aft.X) / 2, F.Value("XMid"), 1e-12);
  // Against the curves' own extents and the topology's own waterline search.
  const TMaxMin Box = F.Manager.Representation()->Size();
  EXPECT_NEAR(Box.MaxX - Box.MinX, F.Value("LOA"), 1e-9);
  EXPECT_NEAR(Box.MaxZ - Box.MinZ, F.Value("Depth"), 1e-9);
  // The surface spans the curves' extents lengthwise.
  const TMaxMin Curves = CurvesBox(*F.Manager.CurrentState());
  EXPECT_NEAR(Curves.MaxX - Curves.MinX, F.Value("LOA"), 1e-2);
  const double Draught = F.Value("Draught");
  EXPECT_NEAR(F.Hull.Topology->CalculateLBP(Draught), F.Value("LBP"), 1e-6);
  EXPECT_NEAR(F.Hull.Topology->CalculateWaterlineLength(Draught), F.Value("DWL"), 1e-6);
  EXPECT_TRUE(F.P("LOA")->CanChange());
  EXPECT_TRUE(F.P("DWL")->CanChange());
  EXPECT_NEAR(F.Manager.Hydrostatics().BMax, F.Value("BMax"), 1e-12);
  EXPECT_NEAR(F.Manager.Hydrostatics().Bwl, F.Value("BWL"), 1e-12);
}

TEST(CFTShipParameters, XMidMovesBothBodyEndsAndKeepsTheBodyLength) {
  FormShip F;
  const double PMB = F.Value("PMB"), PMBF = F.Value("PMBF"), PMBA = F.Value("PMBA"), XMid = F.Value("XMid");
  F.Set("XMid", XMid + 2);
  ASSERT_EQ(2, F.Manager.States().Count());
  EXPECT_EQ("Change XMid: " + Format("%0.3f", XMid) + " -> " + Format("%0.3f", XMid + 2), F.Manager.CurrentState()->Name());
  EXPECT_NEAR(XMid + 2, F.Value("XMid"), 1e-6);
  EXPECT_NEAR(PMBF + 2, F.Value("PMBF"), 1e-6);
  EXPECT_NEAR(PMBA + 2, F.Value("PMBA"), 1e-6);
  EXPECT_NEAR(PMB, F.Value("PMB"), 1e-6);
}

TEST(CFTShipParameters, ALongerBodyMovesItsEndsApartByHalfTheChangeEach) {
  FormShip F;
  const double PMB = F.Value("PMB"), PMBF = F.Value("PMBF"), PMBA = F.Value("PMBA"), XMid = F.Value("XMid");
  F.Set("PMB", PMB + 4);
  EXPECT_NEAR(PMB + 4, F.Value("PMB"), 1e-6);
  EXPECT_NEAR(PMBF + 2, F.Value("PMBF"), 1e-6);
  EXPECT_NEAR(PMBA - 2, F.Value("PMBA"), 1e-6);
  EXPECT_NEAR(XMid, F.Value("XMid"), 1e-6);
}

TEST(CFTShipParameters, LengthOverallTranslatesTheForebodyFromTheBodysForwardEnd) {
  {
    FormShip F;
    const double LOA = F.Value("LOA"), Start = F.Value("PMBF") - 1e-4;
    const double PMBF = F.Value("PMBF"), PMBA = F.Value("PMBA"), PMB = F.Value("PMB");
    const std::vector<TMVector> Before = F.Vertices();
    F.Set("LOA", LOA + 5);
    ASSERT_EQ(2, F.Manager.States().Count());
    // The curves reach 5 further forward and no further aft.
    const TMaxMin Old = CurvesBox(*F.Manager.InitialState()), New = CurvesBox(*F.Manager.CurrentState());
    EXPECT_NEAR(Old.MaxX + 5, New.MaxX, 1e-3);
    EXPECT_NEAR(Old.MinX, New.MinX, 1e-3);
    const std::vector<TMVector> After = F.Vertices();
    // The junctions from the body's forward end to the bow went 5 forward, those aft stayed.
    for (const TMVector& P : Before) {
      if (P.X > Start + 1e-2 && std::fabs(P.X - F.Hull.EntranceX) > 1e-2) {
        EXPECT_TRUE(HasPointNear(After, {P.X + 5, P.Y, P.Z})) << P.X << " " << P.Y << " " << P.Z;
      } else if (P.X < Start - 1e-2 && std::fabs(P.X - F.Hull.RunX) > 1e-2) {
        EXPECT_TRUE(HasPointNear(After, P)) << P.X << " " << P.Y << " " << P.Z;
      }
    }
    EXPECT_NEAR(PMBF + 5, F.Value("PMBF"), 1e-6);
    EXPECT_NEAR(PMBA, F.Value("PMBA"), 1e-6);
    EXPECT_NEAR(PMB + 5, F.Value("PMB"), 1e-6);
  }
}

TEST(CFTShipParameters, LengthOverallScalesAHullWithOneMidshipSectionAboutXZero) {
  FormShip F(false);
  ASSERT_FALSE(F.P("PMB"));
  ASSERT_TRUE(F.P("LOA")->CanChange());
  ASSERT_NE(nullptr, F.Manager.FindTransformationPoint(tiMidshipSection, tiCentreline));
  const double LOA = F.Value("LOA");
  const TMaxMin Old = CurvesBox(*F.Manager.CurrentState());
  const std::vector<TMVector> Before = F.Vertices();
  const double Ratio = (LOA + 5) / LOA;
  // The whole hull is scaled, and the request counts as not carried out.
  F.P("LOA")->SetValue(LOA + 5);
  EXPECT_FALSE(F.P("LOA")->Execute());
  ASSERT_EQ(2, F.Manager.States().Count());
  EXPECT_EQ("Change LOA: " + Format("%0.3f", LOA) + " -> " + Format("%0.3f", LOA + 5), F.Manager.CurrentState()->Name());
  const std::vector<TMVector> After = F.Vertices();
  // Every junction of the form curves (the two sections' crossings are found afresh) is scaled.
  for (const TMVector& P : Before) {
    if (std::fabs(P.X - F.Hull.RunX) > 1e-2 && std::fabs(P.X - F.Hull.EntranceX) > 1e-2) {
      EXPECT_TRUE(HasPointNear(After, {P.X * Ratio, P.Y, P.Z}, 1e-3)) << P.X;
    }
  }
  const TMaxMin New = CurvesBox(*F.Manager.CurrentState());
  EXPECT_NEAR(Old.MaxX * Ratio, New.MaxX, 1e-3);
  EXPECT_NEAR(Old.MinX * Ratio, New.MinX, 1e-3);
  EXPECT_NEAR(LOA + 5, F.Value("LOA"), 1e-2);
}

TEST(CFTShipParameters, RequestsOnMeasuresWithoutAChangeAreWithdrawn) {
  FormShip F;
  for (const char* Name : {"BWL", "DWL", "PD"}) {
    TCFTParameter* P = F.P(Name);
    ASSERT_NE(nullptr, P) << Name;
    P->SetValue(P->Value() + 1);
    EXPECT_FALSE(P->Execute()) << Name;
    EXPECT_EQ(P->Value(), P->ChangedValue()) << Name;
    EXPECT_EQ(1, F.Manager.States().Count()) << Name;
  }
}

TEST(CFTShipParameters, AStemThatDoesNotCrossTheWaterplaneLeavesLBPOut) {
  FormShip Above(true, 1.5);
  EXPECT_FALSE(Above.Manager.Parameters()->Contains("LBP"));
  EXPECT_FALSE(Above.Manager.Parameters()->Contains("DWL"));
  EXPECT_TRUE(Above.Manager.Parameters()->Contains("LOA"));
  FormShip Within;
  EXPECT_TRUE(Within.Manager.Parameters()->Contains("LBP"));
}

TEST(CFTShipParameters, TransomBreadthOnlyForATransomNarrowerThanTheHull) {
  FormShip F;
  const bool FullWidth = F.Manager.FindTransformationVertex(tiTransom, tiFlatOfSideAft) != nullptr;
  const TCFTVertex* Deck = F.Manager.FindTransformationVertex(tiTransom, tiDeckAft);
  EXPECT_EQ(!FullWidth && Deck, F.Manager.Parameters()->Contains("TransomBreadth"));
  if (!FullWidth && Deck) {
    EXPECT_NEAR(2 * Deck->Position().Y, F.Value("TransomBreadth"), 1e-9);
  }
}

// The bilge motions of the change, on a control that only records, with the midship section
// running either way.
TEST(CFTShipParameters, ALargerBilgeMovesTheBottomPointInboardAndTheSidePointUpWhicheverWayTheCurveRuns) {
  for (bool Reversed : {false, true}) {
    CFTFormCurvesHull Hull(false);
    TCNCurve* Midship = nullptr;
    TCNCurves Found;
    Hull.Topology->QueryFormTopology(tiMidshipSection, Found);
    ASSERT_EQ(1, Found.Count());
    Midship = Found.GetCurve(0);
    if (Reversed) {
      Midship->ReversePoints();
      Hull.Store.Update();
    }
    TCFTTransformation T;
    ASSERT_TRUE(T.Initialise(Hull.Manifold(), Hull.Topology.get()));
    CFTTestControl Control(T, Hull.Topology.get());
    TCFTParameters Set(&Control);
    std::unique_ptr<TCFTParameter> P = TCFTBilgeRadius::Class().Create(&Set);
    P->Recalculate();
    ASSERT_TRUE(P->Valid()) << Reversed;
    EXPECT_GT(P->Value(), 0);
    P->SetValue(P->Value() + 0.2);
    EXPECT_TRUE(P->Execute());
    ASSERT_EQ(1u, Control.Calls.size());
    TCFTTransformationPoint* Bottom = Control.FindTransformationPoint(tiFlatOfBottom, tiMidshipSection);
    TCFTTransformationPoint* Side = Control.FindTransformationPoint(tiFlatOfSideForward, tiMidshipSection);
    ASSERT_TRUE(Bottom && Side);
    EXPECT_LT(Bottom->Transformation().Y, -0.1) << Reversed;
    EXPECT_GT(Side->Transformation().Z, 0.1) << Reversed;
    EXPECT_NEAR(0.2, std::hypot(Bottom->Transformation().Y, Bottom->Transformation().Z), 1e-9);
  }
}

} // namespace

namespace {

// The height of a section curve where it crosses the plane Y = AY (the first crossing).
double SectionZ(TCNCurve& ASection, double AY) {
  const TCNBeadAddress A = ASection.F(TMPlane{{0, 1, 0}, AY});
  if (!IsValidBeadAddress(A)) throw Exception("the section does not reach Y = " + std::to_string(AY));
  return ASection.F(A).Z;
}

// The half-breadth at which the rise of floor is quoted: half the greatest breadth of the hull
// modelled on one side.
double QuotedHalfBreadth(TCFTTransformationManager& AManager) {
  const TMaxMin Box = AManager.Representation()->Size();
  return (std::fabs(Box.MinY) < 0.1 ? 2 * (Box.MaxY - Box.MinY) : Box.MaxY - Box.MinY) / 2;
}

// The heights a section should have after the bottom turned about the keel flat's edge to the
// given rise: level on the keel flat, then straight up to the rise at the quoted half-breadth.
double FloorZ(double AY, double AKeel, double ARise, double AQuoted) {
  return AY <= AKeel ? 0 : ARise * (AY - AKeel) / (AQuoted - AKeel);
}

// Checks a section's heights, read off the section curve, at the centreline, on both sides of the
// keel flat's edge and at two half-breadths out on the bottom against the straight-bottom figure.
void ExpectFloor(TCNCurve& ASection, double AKeel, double ABilge, double ARise, double AQuoted,
                 const std::string& ALabel) {
  std::vector<double> Ys{1e-3};
  if (AKeel > 0) Ys.insert(Ys.end(), {AKeel / 2, AKeel - 1e-3});
  for (double F : {0.0, 0.5, 0.9}) Ys.push_back(AKeel + 1e-3 + F * (ABilge - AKeel - 1e-3));
  for (double Y : Ys)
    EXPECT_NEAR(FloorZ(Y, AKeel, ARise, AQuoted), SectionZ(ASection, Y), 2e-3) << ALabel << " at Y = " << Y;
}

// The form-curve hull drawn with a keel of some width and a rise of floor: the midship sections
// run flat from the centreline to the keel's edge, then straight up and out to the bilge. The
// rise of floor is checked on the sections themselves: the straight bottom is sampled at two
// half-breadths and carried out to the quoted half-breadth.
TEST(CFTShipParameters, RiseOfFloorTiltsTheBottomAboutTheKeelFlatAndSetsTheBottomPlanes) {
  // The keel flat is no part of the bottom that turns, also where a level bottom lies in its
  // plane (from 0 beside a wide keel) or is laid back into it (to 0).
  struct Case {
    bool Body;
    double KeelWidth, From, To;
  } Cases[] = {{true, 2, 0.5, 1.0},  {true, 0, 0, 0.8},    {true, 0, 0.6, 0},    {true, 2, 0, 0.8},
               {true, 2, 0.6, 0},    {false, 0, 0.5, 1.2}, {false, 0, 0.4, 0}};
  for (const Case& C : Cases) {
    const std::string Label = std::string(C.Body ? "body" : "midship") + " keel " + std::to_string(C.KeelWidth) +
                              " " + std::to_string(C.From) + " -> " + std::to_string(C.To);
    FormShip S(C.Body, 0.4, [&](TCNMonohullFormCurves& G) {
      G.SetKeelWidth(C.KeelWidth);
      G.SetRiseOfFloor(C.From);
      // The middle body's bottom held in its plane, as a drawn hull would have it.
      if (TCNCurve* B = G.FormCurve(TCNMonohullFormCurves::fcMidshipFlatOfBottom)) {
        TCNPlaneConstraint::AddConstraint(*B);
        B->Constraints().Plane()->SetPlaneType(ptZ);
      }
    });
    SCOPED_TRACE(Label);
    ASSERT_NE(nullptr, S.P("RiseOfFloor")) << Label;
    const std::vector<TCNFormTopologyIdent> Sections =
        C.Body ? std::vector<TCNFormTopologyIdent>{tiMidshipSectionForward, tiMidshipSectionAft}
               : std::vector<TCNFormTopologyIdent>{tiMidshipSection};
    const TCNFormTopologyIdent Bottom = C.Body ? tiFlatOfBottomForward : tiFlatOfBottom;
    const double Keel = C.KeelWidth / 2;
    const double Bilge = S.Vertex(Bottom, Sections[0]).Y;
    const double Quoted = QuotedHalfBreadth(S.Manager);
    // The straight bottom of a section carried out to the quoted half-breadth.
    auto Rise = [&](TCNFormTopologyIdent AIdent) {
      TCNCurve* Section = S.Manager.FindCurve(AIdent);
      if (!Section) throw Exception("no section");
      const double Y1 = Keel + 0.25 * (Bilge - Keel), Y2 = Keel + 0.75 * (Bilge - Keel);
      const double Z1 = SectionZ(*Section, Y1), Z2 = SectionZ(*Section, Y2);
      return Z1 + (Z2 - Z1) / (Y2 - Y1) * (Quoted - Y1);
    };
    EXPECT_NEAR(Rise(Sections[0]), S.Value("RiseOfFloor"), 1e-3) << Label;
    EXPECT_NEAR(C.From, S.Value("RiseOfFloor"), 0.01) << Label;
    ExpectFloor(*S.Manager.FindCurve(Sections[0]), Keel, Bilge, S.Value("RiseOfFloor"), Quoted, Label + " before");

    S.Set("RiseOfFloor", C.To);
    ASSERT_GE(S.Manager.States().Count(), 2) << Label;
    EXPECT_FALSE(S.Manager.Transforming()) << Label;
    EXPECT_NEAR(C.To, S.Value("RiseOfFloor"), 1e-3) << Label;
    for (TCNFormTopologyIdent Ident : Sections) {
      TCNCurve* Section = S.Manager.FindCurve(Ident);
      ASSERT_NE(nullptr, Section) << Label;
      EXPECT_NEAR(C.To, Rise(Ident), 2e-3) << Label << " section " << int(Ident);
      // The keel flat stays on the base line out to its edge; outboard the bottom is straight.
      if (C.KeelWidth > 0) {
        EXPECT_NEAR(0, SectionZ(*Section, Keel / 2), 1e-6) << Label;
      }
      ExpectFloor(*Section, Keel, Bilge, C.To, Quoted, Label + " section " + std::to_string(int(Ident)));
    }
    // The bottom's breadth is kept: its edge only rises.
    EXPECT_NEAR(Bilge, S.Vertex(Bottom, Sections[0]).Y, 1e-6) << Label;
    // A flat bottom is held horizontal, a rising one in a rolled plane.
    TCNCurves Bottoms;
    S.Manager.FindCurves(tiFlatOfBottom, Bottoms);
    int Constrained = 0;
    for (int I = 0; I < Bottoms.Count(); ++I)
      if (TCNCurve* B = Bottoms.GetCurve(I); B && B->Constraints().Plane()) {
        ++Constrained;
        EXPECT_EQ(int(C.To == 0 ? ptZ : ptRoll), int(B->Constraints().Plane()->PlaneType())) << Label << " curve " << I;
      }
    if (C.Body) {
      EXPECT_GT(Constrained, 0) << Label;
    }
  }
}

// Levelling a rising bottom beside a keel of some width lays the bottom in the keel's plane; the
// level hull then takes a rise again about the keel's edge, the keel staying on the base line.
TEST(CFTShipParameters, LevellingTheBottomBesideAWideKeelLaysItOnTheKeelAndRaisesItAgain) {
  FormShip S(true, 0.4, [](TCNMonohullFormCurves& G) {
    G.SetKeelWidth(2);
    G.SetRiseOfFloor(0.6);
  });
  const double Quoted = QuotedHalfBreadth(S.Manager);
  const double Bilge = S.Vertex(tiFlatOfBottomForward, tiMidshipSectionForward).Y;
  for (double To : {0.0, 0.7, 0.0}) {
    const int States = S.Manager.States().Count();
    S.Set("RiseOfFloor", To);
    EXPECT_GT(S.Manager.States().Count(), States) << To;
    EXPECT_FALSE(S.Manager.Transforming()) << To;
    EXPECT_NEAR(To, S.Value("RiseOfFloor"), 1e-3) << To;
    for (TCNFormTopologyIdent Ident : {tiMidshipSectionForward, tiMidshipSectionAft}) {
      TCNCurve* Section = S.Manager.FindCurve(Ident);
      ASSERT_NE(nullptr, Section);
      ExpectFloor(*Section, 1, Bilge, To, Quoted, "to " + std::to_string(To) + " section " + std::to_string(int(Ident)));
    }
  }
}

} // namespace
