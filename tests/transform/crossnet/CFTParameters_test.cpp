/*
 * Checks how hull parameters are measured, take requests for a new value, describe them and find
 * common planes, and how whole sets are filled from a hull. A parameter with a settable
 * measurement and outcome exercises the request logic alone, a test control records the steps of a
 * matrix change, and a wedge hull in a manager yields a full set whose figures are compared with
 * the hull's own formulas. The usual path is to define, measure with Recalculate, request with
 * SetValue, then carry out through Execute or the manager's UpdateFromParameters. Parameter kinds
 * have to be registered before a set is initialised.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/ManifoldFixture.h"
#include "foundation/Exception.h"
#include "hydrostatics/ZtHydro.h"
#include "transform/crossnet/CFTHydrostaticParameters.h"
#include "transform/crossnet/CFTManager.h"
#include "transform/crossnet/CFTParameters.h"
#include "transform/crossnet/CrossnetTransformFixtures.h"

namespace {
using namespace hulvane;
using namespace hulvane::testing;

// A length parameter whose change either succeeds (it takes the requested value) or fails.
class CFTTestLength : public TCFTParameter {
public:
  using TCFTParameter::TCFTParameter;
  void Define() override {
    FName = "LOA";
    FUnits = "m";
    // Read when Define runs, so a test has to set Decimals before calling it.
    FDecimalPlaces = Decimals;
    FCanChange = true;
  }
  // A new Measured value shows in Value only after the next Recalculate.
  double Measure() override { return Measured; }
  // Leaves Measured alone even on success, so a test has to set the new measurement itself to
  // imitate a hull that has changed.
  bool DoExecute() override { return Succeeds; }
  double Measured = 120;
  bool Succeeds = false;
  int Decimals = 3;
};

// As a base class it is constructed before the members of the derived struct, so the parameter
// kinds are registered by the time the manager initialises. Registration is repeated with every
// object built, several times within one run.
struct CFTRegistered {
  CFTRegistered() { RegisterCrossnetTransformationParameters(); }
};

// The wedge hull in a manager, at draught T.
struct CFTWedgeManager : CFTRegistered {
  // Declared before Manager and so destroyed after it, which keeps the surface handed to
  // Initialise alive as long as the manager.
  CFTWedgeHull Hull;
  TCFTTransformationManager Manager;
  CFTWedgeManager(double L, double B, double D, double S, double T) : Hull(L, B, D, S) {
    // A constant text, so results do not vary with the clock.
    Manager.DateTimeText = [] { return std::string("01/02/2026 10:00:00"); };
    TCNNodeList Surfaces{Hull.Surface};
    Manager.Initialise(Surfaces, nullptr, T);
  }
  TCFTParameter& P(const std::string& AName) {
    TCFTParameter* Result = Manager.Parameters()->GetParameterByName(AName);
    // Throwing makes a mistyped name fail with that name in the message instead of dereferencing
    // null.
    if (!Result) throw Exception("no parameter " + AName);
    return *Result;
  }
};

TEST(CFTParameter, ChangeDescriptionsPrintBothValuesWithTheParameterDecimals) {
  // The last row is a true tie, since -1.25 is exact in binary: printing -1.3 means that ties
  // round away from zero, where rounding half to even would give -1.2. With 0 decimals no point is
  // printed, and 8.6 becomes 9.
  struct Case {
    int Decimals;
    double From, To;
    const char* Expected;
  } Cases[] = {
      {3, 120, 125, "Change LOA: 120.000 -> 125.000"},
      {1, 1234.56, 1300, "Change LOA: 1234.6 -> 1300.0"},
      {0, 7.4, 8.6, "Change LOA: 7 -> 9"},
      {1, -1.25, 0, "Change LOA: -1.3 -> 0.0"},
  };
  for (const Case& C : Cases) {
    CFTTestLength P(nullptr);
    // The order matters: decimals before Define, the measurement before Recalculate, and the
    // request last, so that the description has both an old and a new value.
    P.Decimals = C.Decimals;
    P.Define();
    P.Measured = C.From;
    P.Recalculate();
    P.SetValue(C.To);
    EXPECT_EQ(C.Expected, P.ChangeDescription());
  }
}

TEST(CFTParameter, RequestsAreWithdrawnWhenNothingCouldBeChanged) {
  CFTTestLength P(nullptr);
  P.Define();
  // Takes over the default measurement of 120, the value that later requests are compared with.
  P.Recalculate();
  // A request equal to the value is no request.
  P.SetValue(120);
  EXPECT_FALSE(P.Changed());
  P.SetValue(125);
  EXPECT_TRUE(P.Changed());
  // Succeeds is still false, so the request for 125 is dropped and the changed value falls back to
  // 120.
  EXPECT_FALSE(P.Execute());
  EXPECT_EQ(120, P.ChangedValue());
  EXPECT_FALSE(P.Changed());
  // A change carried out keeps the request until the next measurement.
  P.Succeeds = true;
  // The failed attempt withdrew the earlier request, so it has to be made again.
  P.SetValue(125);
  EXPECT_TRUE(P.Execute());
  EXPECT_EQ(125, P.ChangedValue());
  P.Measured = 125;
  P.Recalculate();
  EXPECT_FALSE(P.Changed());
  EXPECT_EQ(125, P.Value());
}

TEST(CFTParameter, QueriesWithoutAHullFindNothing) {
  // Without a set there is no hull to search: single lookups give null and the list stays empty.
  CFTTestLength Alone(nullptr);
  TCNCurves Curves;
  EXPECT_EQ(nullptr, Alone.FindFormCurve(tiStem));
  Alone.FindFormCurves(tiStem, Curves);
  EXPECT_EQ(0, Curves.Count());
  EXPECT_EQ(nullptr, Alone.FindCommonVertex(tiStem, tiDeck));
  EXPECT_EQ(nullptr, Alone.FindCommonPoint(tiStem, tiDeck));
  TVertices None(nullptr);
  EXPECT_EQ(nullptr, Alone.FindCommonPlane(None));
  // Nothing is compared here; the test passes if the call returns without throwing.
  Alone.TransformByMatrix(IdentityMatrix);
}

TEST(CFTParameter, TheCommonPlaneOfNoVerticesIsTheOnlyPlaneOrNone) {
  CFTConsoleLines Console;
  // Each object refers to one declared above it, so the declaration order also ensures that users
  // are destroyed before what they use.
  TCFTTransformation T;
  CFTTestControl Control(T, nullptr);
  TCFTParameters Set(&Control);
  CFTTestLength P(&Set);
  TVertices None(nullptr);
  // With no vertices given, every plane qualifies, and a single result is returned only if exactly
  // one does: null for no plane, the plane itself for one, null again for two. FindCommonPlanes
  // returns both in that last case.
  EXPECT_EQ(nullptr, P.FindCommonPlane(None));
  // The list takes ownership through the unique_ptr; First is only a plain pointer for the
  // comparison.
  TCFTPlane* First = T.Planes().Add(std::make_unique<TCFTPlane>(TMPlane{{1, 0, 0}, 2}, static_cast<TCFTFace*>(nullptr)));
  EXPECT_EQ(First, P.FindCommonPlane(None));
  T.Planes().Add(std::make_unique<TCFTPlane>(TMPlane{{0, 0, 1}, 1}, static_cast<TCFTFace*>(nullptr)));
  EXPECT_EQ(nullptr, P.FindCommonPlane(None));
  TCFTPlanes Both;
  P.FindCommonPlanes(None, Both);
  EXPECT_EQ(2, Both.Count());
}

TEST(CFTParameter, CommonPlanesHoldEveryGivenVertex) {
  // The grid's rim: the plane Z = 0 of the quads holds every vertex; a second plane only two.
  CFTConsoleLines Console;
  TManifold Source;
  AddManifoldGrid(Source, 2);
  TCFTTransformation T;
  ASSERT_TRUE(T.Initialise(Source, nullptr));
  CFTTestControl Control(T, nullptr);
  TCFTParameters Set(&Control);
  CFTTestLength P(&Set);
  // Leaves only the two planes added below as candidates, whatever Initialise put in the list.
  T.Planes().Clear();
  auto* All = T.Planes().Add(std::make_unique<TCFTPlane>(TMPlane{{0, 0, 1}, 0}, static_cast<TCFTFace*>(nullptr)));
  auto* Two = T.Planes().Add(std::make_unique<TCFTPlane>(TMPlane{{1, 0, 0}, 0}, static_cast<TCFTFace*>(nullptr)));
  std::vector<TVertex*> V;
  for (TVertex* X : T.Manifold().Vertices()) {
    All->AttachVertex(X);
    V.push_back(X);
  }
  ASSERT_GE(V.size(), 3u);
  Two->AttachVertex(V[0]);
  Two->AttachVertex(V[1]);
  // Vertices 0 and 1 are attached to both planes, so asking for them alone is ambiguous and gives
  // null. Vertex 2 is attached only to All, so any query that includes it has a single answer.
  struct Case {
    std::vector<int> Vertices;
    TCFTPlane* Expected;
  } Cases[] = {{{0}, nullptr}, {{0, 1}, nullptr}, {{0, 2}, All}, {{2}, All}};
  for (const Case& C : Cases) {
    TVertices Given(nullptr);
    for (int I : C.Vertices) Given.Add(V[size_t(I)]);
    EXPECT_EQ(C.Expected, P.FindCommonPlane(Given)) << C.Vertices.size();
  }
}

TEST(CFTParameter, AMatrixStepThatRaisesIsAbandonedAndTheFailureGoesOn) {
  CFTConsoleLines Console;
  TCFTTransformation T;
  CFTTestControl Control(T, nullptr);
  TCFTParameters Set(&Control);
  CFTTestLength P(&Set);
  P.Define();
  P.Recalculate();
  // The pending request supplies the text that the End step is expected to carry.
  P.SetValue(125);
  P.TransformByMatrix(IdentityMatrix);
  EXPECT_EQ((std::vector<std::string>{"Begin", "Transform", "End Change LOA: 120.000 -> 125.000"}), Control.Calls);
  // Emptied so that the second sequence is compared on its own.
  Control.Calls.clear();
  Control.RaiseInTransform = true;
  EXPECT_THROW(P.TransformByMatrix(IdentityMatrix), Exception);
  // Abandon takes the place of End, so a failed step is closed without being recorded as a change,
  // and the exception still reaches the caller.
  EXPECT_EQ((std::vector<std::string>{"Begin", "Transform", "Abandon"}), Control.Calls);
}

TEST(CFTParameters, ASetWithoutRepresentationHoldsTheDraughtAndTheLengthsAtZero) {
  CFTRegistered Registered;
  CFTConsoleLines Console;
  TCFTTransformation T;
  CFTTestControl Control(T, nullptr);
  TCFTParameters Set(&Control);
  Set.Initialise();
  // Overall length and waterline breadth read 0 on no hull; nothing else can be measured.
  ASSERT_EQ(3, Set.Count());
  EXPECT_EQ("Draught", Set.GetParameter(0)->Name());
  EXPECT_EQ("LOA", Set.GetParameter(1)->Name());
  EXPECT_EQ("BWL", Set.GetParameter(2)->Name());
  for (int I = 0; I < 3; ++I) EXPECT_EQ(0, Set.GetParameter(I)->Value());
  EXPECT_FALSE(Set.Contains("Displacement"));
  EXPECT_FALSE(Set.Contains("BMax"));
  // Nothing to change the draught of.
  Set.GetParameter(0)->SetValue(3);
  EXPECT_FALSE(Set.GetParameter(0)->Execute());
  EXPECT_EQ(0, Set.GetParameter(0)->ChangedValue());
  EXPECT_THROW(Set.GetParameter(3), Exception);
}

TEST(CFTParameters, ASetOnAHullWithoutFormTopologyHoldsTheDraughtTheMainDimensionsAndTheHydrostatics) {
  CFTWedgeManager W(10, 2, 4, 3, 2);
  // The rows stand in the order in which the set holds its parameters, because the loop compares
  // them by index.
  struct Row {
    const char* Name;
    const char* Description;
    const char* Category;
    const char* Units;
    int Decimals;
  } Rows[] = {
      {"Draught", "Draught", "Main Dimensions", "m", 3},
      {"LOA", "Length Overall", "Main Dimensions", "m", 3},
      {"BMax", "Maximum Breadth", "Main Dimensions", "m", 3},
      {"BWL", "Waterline Breadth", "Main Dimensions", "m", 3},
      {"Depth", "Depth", "Main Dimensions", "m", 3},
      {"Displacement", "Moulded Displacement", "Volume", "Tonnes", 1},
      {"Volume", "Moulded Volume", "Volume", "m³", 1},
      {"LCB", "Longitudinal Centre of Buoyancy (from Origin)", "Volume", "m", 3},
      {"LCB%", "Longitudinal Centre of Buoyancy (as % of Lwl)", "Volume", "%", 2},
      {"VCB", "Vertical Centre of Buoyancy", "Volume", "m", 3},
      {"Cb", "Block Coefficient", "Coefficients", "", 3},
      {"Cp", "Prismatic Coefficient", "Coefficients", "", 3},
      {"Cm", "Midship Section Coefficient", "Coefficients", "", 3},
      {"Cwp", "Waterplane Coefficient", "Coefficients", "", 3},
      {"WaterplaneArea", "Waterplane Area", "Waterplane", "m²", 1},
      {"LCF", "Longitudinal Centre of Floatation (from Origin)", "Waterplane", "m", 3},
      {"LCF%", "Longitudinal Centre of Floatation (at a % of LWL)", "Waterplane", "%", 2},
      {"TPC", "Tonnes per 1cm of Immersion", "Waterplane", "Tonnes", 2},
      {"MCT", "Moment to Change Trim 1cm", "Waterplane", "Tonne.m", 2},
      {"BMT", "BMT", "Waterplane", "m", 3},
      {"BML", "BML", "Waterplane", "m", 3},
      {"WettedSurfaceArea", "Wetted Surface Area", "Waterplane", "m²", 1},
  };
  TCFTParameters& Set = *W.Manager.Parameters();
  // Has to stop the test on a mismatch, as a longer set would read past the end of Rows.
  ASSERT_EQ(int(std::size(Rows)), Set.Count());
  for (int I = 0; I < Set.Count(); ++I) {
    const TCFTParameter& P = *Set.GetParameter(I);
    const Row& R = Rows[I];
    EXPECT_EQ(R.Name, P.Name());
    EXPECT_EQ(R.Description, P.Description()) << R.Name;
    EXPECT_EQ(R.Category, P.Category()) << R.Name;
    EXPECT_EQ(R.Units, P.Units()) << R.Name;
    EXPECT_EQ(R.Decimals, P.DecimalPlaces()) << R.Name;
    EXPECT_EQ(0, P.SortTag());
    // Breadth and depth take requests; the length only with a midship point to work from.
    const std::string Name = R.Name;
    EXPECT_EQ(Name == "Draught" || Name == "BMax" || Name == "Depth", P.CanChange()) << R.Name;
    EXPECT_FALSE(P.Changed());
  }
  // Names are found whatever their letter case.
  for (const char* Asked : {"lcb%", "LCB%", "Lcf%", "draught", "WETTEDSURFACEAREA"})
    ASSERT_NE(nullptr, Set.GetParameterByName(Asked)) << Asked;
  EXPECT_EQ("LCB%", Set.GetParameterByName("lcb%")->Name());
  // Only letter case is forgiven: "LCB %" with a blank is not found, nor is the empty name.
  for (const char* Missing : {"LBP", "PMB", "", "LCB %"}) EXPECT_FALSE(Set.Contains(Missing)) << Missing;
}

TEST(CFTParameters, HydrostaticValuesAreThoseOfTheBodyComputedByHand) {
  // Two bodies, two draughts each: a box and one with a raked forward end.
  struct Case {
    double L, B, D, S, T;
  } Cases[] = {{10, 2, 4, 0, 2}, {10, 2, 4, 0, 3}, {10, 2, 4, 3, 2}, {24, 3.5, 6, 5, 4.2}};
  for (const Case& C : Cases) {
    CFTWedgeManager W(C.L, C.B, C.D, C.S, C.T);
    const CFTWedgeHull& H = W.Hull;
    // Expected figures come from the hull's formulas, with tolerances scaled to the size of each
    // quantity. For the first box the volume is 10 * 4 * 2 = 80, so 0.08 either way is accepted.
    const double V = H.Volume(C.T);
    const std::string At = std::to_string(C.S) + " at " + std::to_string(C.T);
    EXPECT_NEAR(C.T, W.P("Draught").Value(), 1e-9) << At;
    EXPECT_NEAR(V, W.P("Volume").Value(), V * 1e-3) << At;
    EXPECT_NEAR(VolumeToDisplacement(V), W.P("Displacement").Value(), V * 2e-3) << At;
    EXPECT_NEAR(H.LCB(C.T), W.P("LCB").Value(), 2e-3 * C.L) << At;
    EXPECT_NEAR(100 * H.LCB(C.T) / H.WaterlineLength(C.T), W.P("LCB%").Value(), 0.05) << At;
    EXPECT_NEAR(H.VCB(C.T), W.P("VCB").Value(), 2e-3 * C.T) << At;
    EXPECT_NEAR(H.WaterplaneArea(C.T), W.P("WaterplaneArea").Value(), 1e-3 * H.WaterplaneArea(C.T)) << At;
    // A rectangular waterplane starting at X 0 has its centroid at half its length, hence also the
    // 50 percent expected below.
    EXPECT_NEAR(H.WaterlineLength(C.T) / 2, W.P("LCF").Value(), 2e-3 * C.L) << At;
    EXPECT_NEAR(50, W.P("LCF%").Value(), 0.05) << At;
    EXPECT_NEAR(H.BMT(C.T), W.P("BMT").Value(), 1e-3 * H.BMT(C.T)) << At;
    EXPECT_NEAR(H.BML(C.T), W.P("BML").Value(), 1e-3 * H.BML(C.T)) << At;
    // Rectangular waterplanes and sections; the box fills its block.
    EXPECT_NEAR(1, W.P("Cwp").Value(), 1e-3) << At;
    EXPECT_NEAR(1, W.P("Cm").Value(), 1e-3) << At;
    // The breadth is doubled because C.B covers one side only. For the first box this gives 80 /
    // (10 * 4 * 2) = 1; a raked end displaces less than its block and gives a smaller figure.
    EXPECT_NEAR(V / (H.WaterlineLength(C.T) * 2 * C.B * C.T), W.P("Cb").Value(), 2e-3) << At;
    // The values are the representation's own.
    const THydrostaticsSummary& S = W.Manager.Hydrostatics();
    // Compared exactly, unlike the values above, because the parameter has to hand on the
    // summary's figure without computing it again.
    EXPECT_EQ(S.Tpc, W.P("TPC").Value());
    EXPECT_EQ(S.Mct, W.P("MCT").Value());
    EXPECT_EQ(S.Cp, W.P("Cp").Value());
    EXPECT_EQ(S.WettedArea, W.P("WettedSurfaceArea").Value());
  }
}

TEST(CFTParameters, NoHydrostaticParameterTakesARequest) {
  CFTWedgeManager W(10, 2, 4, 3, 2);
  TCFTParameters& Set = *W.Manager.Parameters();
  // Starts at 1 because the draught, at index 0, does take requests. BMax and Depth are included:
  // they can be changed in principle, but on this hull the request has to end without a new value
  // or state.
  for (int I = 1; I < Set.Count(); ++I) {
    TCFTParameter& P = *Set.GetParameter(I);
    const double Measured = P.Value();
    P.SetValue(Measured + 1);
    W.Manager.UpdateFromParameters();
    EXPECT_FALSE(P.Changed()) << P.Name();
    EXPECT_EQ(Measured, P.Value()) << P.Name();
    // The single state is the one present since initialisation.
    EXPECT_EQ(1, W.Manager.States().Count()) << P.Name();
  }
}

TEST(CFTParameters, ADraughtChangeRemeasuresTheHullWithoutANewState) {
  CFTWedgeManager W(10, 2, 4, 3, 2);
  W.P("Draught").SetValue(3);
  W.Manager.UpdateFromParameters();
  // A new draught changes how the hull is measured, not its shape, so it is stored in the current
  // state instead of adding one.
  EXPECT_EQ(1, W.Manager.States().Count());
  EXPECT_EQ("Original Hull Form", W.Manager.CurrentState()->Name());
  EXPECT_NEAR(3, W.Manager.CurrentState()->Draught(), 1e-12);
  EXPECT_NEAR(3, W.P("Draught").Value(), 1e-12);
  EXPECT_FALSE(W.P("Draught").Changed());
  // Agreement with the formula at draught 3 shows that the hydrostatics were computed anew and not
  // kept from draught 2.
  EXPECT_NEAR(W.Hull.Volume(3), W.P("Volume").Value(), 1e-3 * W.Hull.Volume(3));
  EXPECT_NEAR(VolumeToDisplacement(W.Hull.Volume(3)), W.P("Displacement").Value(), 2e-3 * W.Hull.Volume(3));
  EXPECT_NEAR(W.Hull.LCB(3), W.P("LCB").Value(), 0.02);
}

TEST(CFTParameters, AssignCopiesValuesAndTextsButNoRequest) {
  CFTWedgeManager W(10, 2, 4, 3, 2);
  TCFTParameters& Source = *W.Manager.Parameters();
  // Left pending on purpose: the source still measures 2, and the copy has to receive that value
  // without the request for 3.5.
  Source.GetParameterByName("Draught")->SetValue(3.5);
  TCFTTransformation T;
  CFTTestControl Control(T, nullptr);
  TCFTParameters Copy(&Control);
  // Copy was not initialised, so the equal count below shows that Assign also creates the
  // parameters.
  Copy.Assign(Source);
  ASSERT_EQ(Source.Count(), Copy.Count());
  for (int I = 0; I < Copy.Count(); ++I) {
    EXPECT_EQ(Source.GetParameter(I)->Name(), Copy.GetParameter(I)->Name());
    EXPECT_EQ(Source.GetParameter(I)->Value(), Copy.GetParameter(I)->Value());
    EXPECT_EQ(Source.GetParameter(I)->CanChange(), Copy.GetParameter(I)->CanChange());
    EXPECT_FALSE(Copy.GetParameter(I)->Changed()) << Copy.GetParameter(I)->Name();
  }
}

} // namespace
