// The ship hull through constraint-driven curves: its panels and generated control curves, its
// form parameters and their edits, its hydrostatics measured against an integral of the
// evaluated surface computed here, the iteration to target displacement and LCB, and its block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "hullgen/parametric/WiroHull.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/BSplineSurface.h"
#include "ParametricTestNodes.h"
#include "SurfaceIntegral.h"

namespace hulvane {
namespace wiro_hull_tests {

using testing::IntegrateBelow;
using testing::Immersed;
using testing::NameManager;

struct HullShape {
  const char* Name;
  double Length, HalfBeam, Depth;
  double StemBreadth, SternBreadth; // fractions of the half beam
};

// A section at station X: seven points from the keel on the centre plane round the bilge up to
// the deck, half breadth B.
std::unique_ptr<TWiroCurve> Section(const std::string& Name, double X, double B, double D) {
  auto C = std::make_unique<TWiroCurve>();
  C->SetName(Name);
  const double Ys[] = {0, 0.5, 0.9, 1, 1, 1, 1};
  const double Zs[] = {0, 0, 0.05, 0.25, 0.5, 0.75, 1};
  for (int I = 0; I < 7; ++I) C->Add(X, B * Ys[I], D * Zs[I]);
  return C;
}

// Seven sections: bow (closed on the centre plane), entrance, the PMB's forward boundary, its middle and aft boundary (both
// boundaries panel breaks), run and transom. The entrance and run sections are tangent rows, so
// the panels take volume controls; with Breaks false there is one panel.
struct Hull {
  NameManager Manager;
  std::vector<std::unique_ptr<TWiroCurve>> Curves;
  TWiroHull H;
  explicit Hull(const HullShape& S, bool Breaks = true) {
    const double L = S.Length, B = S.HalfBeam, D = S.Depth;
    const struct {
      const char* Name;
      double X, B;
    } Stations[] = {{"Bow", L, S.StemBreadth * B}, {"Entrance", 0.82 * L, 0.7 * B}, {"PMBF", 0.62 * L, B},
                    {"Mid", 0.5 * L, B},          {"PMBA", 0.38 * L, B},        {"Run", 0.17 * L, 0.75 * B},
                    {"Transom", 0, S.SternBreadth * B}};
    for (const auto& St : Stations) {
      Curves.push_back(Section(St.Name, St.X, St.B, D));
      Manager.Nodes.push_back(Curves.back().get());
      Curves.back()->SetManager(&Manager);
    }
    if (Breaks) {
      Curve("PMBF")->SetSurfaceOperation(soPanelBreak);
      Curve("PMBA")->SetSurfaceOperation(soPanelBreak);
      Curve("Entrance")->SetSurfaceOperation(soTangent);
      Curve("Run")->SetSurfaceOperation(soTangent);
    }
    H.SetManager(&Manager);
    H.SetName("Hull");
    for (auto& C : Curves) H.Curves().Add(C.get());
    H.Update();
  }
  TWiroCurve* Curve(const std::string& Name) {
    for (auto& C : Curves)
      if (C->Name() == Name) return C.get();
    return nullptr;
  }
  double P(const char* Name) { return H.Parameters().GetValueByName(Name); }
};

const HullShape Shapes[] = {{"cargo ship", 120, 10, 12, 0, 0.5}, {"coaster", 70, 6.5, 8, 0, 0.7}};

struct ConsoleLines {
  std::vector<std::string> Lines;
  TConsole& C = GlobalConsole();
  std::remove_cvref_t<decltype(GlobalConsole().WritelnProc())> Saved = C.WritelnProc();
  ConsoleLines() {
    C.SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  ~ConsoleLines() { C.SetWritelnProc(Saved); }
  bool Has(const std::string& S) const { return std::find(Lines.begin(), Lines.end(), S) != Lines.end(); }
};

TEST(WiroHull, ThreePanelsGiveTheLookupsVolumeControlsAndTheParameterList) {
  for (const HullShape& S : Shapes) {
    SCOPED_TRACE(S.Name);
    Hull K(S);
    TWiroHull& H = K.H;
    ASSERT_EQ(H.Panels().Count(), 3);
    EXPECT_EQ(H.ParallelMiddleBodyCurve(), K.Curve("Mid"));
    ASSERT_NE(H.EntranceVolumeControl(), nullptr);
    ASSERT_NE(H.RunVolumeControl(), nullptr);
    EXPECT_EQ(H.EntranceVolumeControl()->Control(), 0.5);
    EXPECT_EQ(H.EntranceTangentControl(), nullptr); // no offset rows
    EXPECT_EQ(H.RunTangentControl(), nullptr);
    // The volume controls sit in their panels as rows of the net.
    EXPECT_EQ(H.Surface().NumU(), 9);

    const std::vector<std::string> Names{"LOA",  "DWL",  "LBP",      "BWL",      "D",        "DISP",    "CB",
                                         "CP",   "LCB",  "PDF",      "PDA",      "PD",       "PMBF",    "PMBA",
                                         "PMB",  "VolumeF%", "VolumeA%", "Draught"};
    ASSERT_EQ(H.Parameters().Count(), int(Names.size()));
    for (int I = 0; I < H.Parameters().Count(); ++I) EXPECT_EQ(H.Parameters().Item(I)->Name(), Names[I]);
    EXPECT_NEAR(K.P("LOA"), S.Length, 1e-9);
    EXPECT_NEAR(K.P("D"), S.Depth, 1e-9);
    EXPECT_NEAR(K.P("Draught"), 0.4 * S.Depth, 1e-9);
    EXPECT_NEAR(K.P("PMBF"), 0.62 * S.Length, 1e-9);
    EXPECT_NEAR(K.P("PMBA"), 0.38 * S.Length, 1e-9);
    EXPECT_NEAR(K.P("PMB"), 0.24 * S.Length, 1e-9);
    EXPECT_NEAR(K.P("PDF"), 0.62 * S.Length, 1e-9);
    EXPECT_NEAR(K.P("PDA"), 0.38 * S.Length, 1e-9);
    EXPECT_NEAR(K.P("PD"), 0.24 * S.Length, 1e-9);
    EXPECT_EQ(K.P("VolumeF%"), 50);
    EXPECT_EQ(K.P("VolumeA%"), 50);
    EXPECT_NEAR(K.P("BWL"), K.H.Hydrostatics().Bwl, 1e-12);
    EXPECT_EQ(H.Parameters().Item(H.Parameters().IndexOf("DISP"))->Units(),
              DesignMassUnitsToString(DesignMassUnits()));
    // Found by caption and by name in any case.
    EXPECT_EQ(H.Parameters().IndexOf("Length OA"), 0);
    EXPECT_EQ(H.Parameters().IndexOf("loa"), 0);
    EXPECT_EQ(H.Parameters().IndexOf("nothing"), -1);
  }
}

// A macro line sets the parameter whose whole name stands before its "=": names that hold a
// shorter parameter's name ("LCB" holds "CB", "DISP" and "Draught" hold "D") must not fall to it.
TEST(WiroHull, AMacroLineNamesItsParameterByTheWholeNameBeforeTheEquals) {
  Hull K(Shapes[0]);
  const TFTParameters& P = K.H.Parameters();
  const struct {
    const char* Line;
    const char* Parameter; // nullptr: the line names no parameter
  } Cases[] = {{"H.LCB=52", "LCB"},
               {"H.lcb = 52", "LCB"},
               {"H.CB=0.7", "CB"},
               {"H.DISP = 2*X", "DISP"},
               {"H.D=12", "D"},
               {"H.PD = 20", "PD"},
               {"H.PDF=70", "PDF"},
               {"H.PDA=30", "PDA"},
               {"  H.Draught = D + 1", "Draught"},
               {"H.VolumeF%=40", "VolumeF%"},
               {"H.volumea% = CB", "VolumeA%"},
               {"LBP = 110", "LBP"},
               {"H.Color = Red", nullptr},
               {"H.LCBX = 1", nullptr},
               {"H.LCB", nullptr},
               {"H.Name = CB", nullptr},
               {"", nullptr}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    const int I = P.IndexOfMacroLine(C.Line);
    if (C.Parameter == nullptr)
      EXPECT_EQ(I, -1);
    else
      EXPECT_EQ(I, P.IndexOf(C.Parameter));
  }
}

TEST(WiroHull, HydrostaticsAgreeWithAnIntegralOfTheSurface) {
  for (const HullShape& S : Shapes) {
    for (const double Draught : {0.3, 0.55}) {
      SCOPED_TRACE(std::string(S.Name) + " at " + std::to_string(Draught));
      Hull K(S);
      K.H.Parameters().Item(K.H.Parameters().IndexOf("Draught"))->StoreValue(Draught * S.Depth);
      K.H.UpdateHydrostatics();
      const THydrostaticsSummary& R = K.H.Hydrostatics();
      const Immersed Check = IntegrateBelow(K.H.Surface(), Draught * S.Depth);
      EXPECT_NEAR(R.Volume, Check.Volume, 0.02 * Check.Volume);
      EXPECT_NEAR(R.Displacement, VolumeToDisplacement(Check.Volume), 0.02 * VolumeToDisplacement(Check.Volume));
      EXPECT_NEAR(R.X, Check.X, 0.01 * S.Length);
      EXPECT_NEAR(R.Bwl, Check.WaterlineBreadth, 0.01 * Check.WaterlineBreadth); // the mesh is faceted
    }
  }
}

// The stored displacement and centre of buoyancy against the surface integrated at 640 x 640
// samples, far finer than any sampling of the hull (a finer one moves the volume by a few parts in a
// million): the hull's own faceted mesh comes within 0.5 % and a 4000th of the length. Sampling the
// hull's length only at twice the net's resolution, instead of the finer sampling a curved
// direction asked for so few samples gets, puts them 0.55 % and 0.07 % of the length off.
TEST(WiroHull, StoredHydrostaticsFollowTheFinelySampledSurface) {
  const HullShape Stations{"the batch journey's stations", 100, 8, 10, 0, 0.5};
  for (const HullShape& S : {Stations, Shapes[0], Shapes[1]}) {
    SCOPED_TRACE(S.Name);
    Hull K(S);
    const double T = K.P("Draught");
    ASSERT_GT(T, 0);
    const Immersed Fine = IntegrateBelow(K.H.Surface(), T, 640);
    const double Truth = VolumeToDisplacement(Fine.Volume);
    EXPECT_NEAR(K.P("DISP"), Truth, 0.005 * Truth);
    EXPECT_NEAR(K.P("LCB"), Fine.X, S.Length / 4000);
  }
}

TEST(WiroHull, EachVolumeControlChangesTheVolumeAtItsOwnEnd) {
  for (const HullShape& S : Shapes) {
    SCOPED_TRACE(S.Name);
    Hull K(S);
    std::vector<double> Seen;
    K.H.SetOnIteration([&](double Aft, double Fwd, double Disp, double) { Seen = {Aft, Fwd, Disp}; });
    K.H.EvaluateControls(0, 0);
    const double Lean = K.H.Hydrostatics().Displacement, XLean = K.H.Hydrostatics().X;
    EXPECT_EQ(Seen, (std::vector<double>{0, 0, Lean}));
    K.H.EvaluateControls(1, 0);
    const double Forward = K.H.Hydrostatics().Displacement, XForward = K.H.Hydrostatics().X;
    K.H.EvaluateControls(0, 1);
    const double Aft = K.H.Hydrostatics().Displacement, XAft = K.H.Hydrostatics().X;
    EXPECT_EQ(Seen, (std::vector<double>{1, 0, Aft}));
    EXPECT_GT(std::fabs(Forward - Lean), 1);
    EXPECT_GT(std::fabs(Aft - Lean), 1);
    // Volume added forward moves the centre of buoyancy forward, volume added aft moves it aft.
    EXPECT_EQ(XForward > XLean, Forward > Lean);
    EXPECT_EQ(XAft > XLean, Aft < Lean);
    // Each evaluation is that of the surface it leaves.
    const Immersed Check = IntegrateBelow(K.H.Surface(), K.P("Draught"));
    EXPECT_NEAR(Aft, VolumeToDisplacement(Check.Volume), 0.01 * Aft);
    EXPECT_NEAR(XAft, Check.X, 0.005 * S.Length);
  }
}

TEST(WiroHull, TargetsInsideTheRangeConvergeAndShowInTheParameters) {
  for (const HullShape& S : Shapes) {
    for (const auto& [F, A] : {std::pair{0.3, 0.8}, std::pair{0.75, 0.2}}) {
      SCOPED_TRACE(S.Name);
      Hull K(S);
      // Targets the hull can reach: those of another control pair.
      K.H.EvaluateControls(F, A);
      const double Dt = K.H.Hydrostatics().Displacement, Lt = K.H.Hydrostatics().X;
      K.H.EvaluateControls(0.5, 0.5);
      ConsoleLines Log;
      ASSERT_TRUE(K.H.OptimiseHydrostatics(Dt, Lt));
      EXPECT_TRUE(Log.Has("Hull Hydrostatics Extreme Range:"));
      EXPECT_FALSE(Log.Has("Hydrostatics Outside of Range - Searching for closest match..."));
      const THydrostaticsSummary& R = K.H.Hydrostatics();
      EXPECT_LT(std::fabs(R.Displacement - Dt), 1);
      EXPECT_LT(std::fabs(R.X - Lt), 0.1);
      EXPECT_NEAR(K.P("DISP"), R.Displacement, 1e-9);
      EXPECT_NEAR(K.P("LCB"), R.X, 1e-9);
      EXPECT_NEAR(K.P("VolumeF%"), 100 * K.H.EntranceVolumeControl()->Control(), 1e-9);
      EXPECT_NEAR(K.P("VolumeA%"), 100 * K.H.RunVolumeControl()->Control(), 1e-9);
      // Measured independently on the surface the iteration left.
      const Immersed Check = IntegrateBelow(K.H.Surface(), K.P("Draught"));
      EXPECT_NEAR(VolumeToDisplacement(Check.Volume), Dt, 0.02 * Dt);
      EXPECT_NEAR(Check.X, Lt, 0.01 * S.Length);
    }
  }
}

TEST(WiroHull, HydrostaticEntriesRetargetTheIteration) {
  for (const char* Parameter : {"CB", "CP", "LCB"}) {
    SCOPED_TRACE(Parameter);
    Hull K(Shapes[0]);
    const double Dwl = K.P("DWL"), Bwl = K.P("BWL"), T = K.P("Draught"), Lcb = K.P("LCB"), Disp = K.P("DISP");
    const double MaxSecArea = K.H.Hydrostatics().MaxSecArea;
    // A displacement and an LCB the controls can reach, then the hull as it was.
    K.H.EvaluateControls(0.42, 0.58);
    const double D1 = K.H.Hydrostatics().Displacement, X1 = K.H.Hydrostatics().X;
    K.H.EvaluateControls(0.5, 0.5);
    const double Volume1 = D1 / VolumeToDisplacement(1);
    double New = 0, Dt = Disp, Lt = Lcb;
    if (std::string(Parameter) == "CB") {
      New = Volume1 / (Dwl * Bwl * T);
      Dt = D1;
    } else if (std::string(Parameter) == "CP") {
      New = Volume1 / (Dwl * MaxSecArea);
      Dt = D1;
    } else {
      New = X1;
      Lt = X1;
    }
    ConsoleLines Log;
    K.H.Parameters().SetValueByName(Parameter, New);
    EXPECT_TRUE(Log.Has("Hull Hydrostatics Extreme Range:"));
    EXPECT_FALSE(Log.Has("Hydrostatics Outside of Range - Searching for closest match..."));
    EXPECT_LT(std::fabs(K.H.Hydrostatics().Displacement - Dt), 1);
    EXPECT_LT(std::fabs(K.H.Hydrostatics().X - Lt), 0.1);
    EXPECT_NEAR(K.P("DISP"), K.H.Hydrostatics().Displacement, 1e-9);
  }
}

TEST(WiroHull, ATargetBeyondTheRangeSearchesForTheClosestMatch) {
  Hull K(Shapes[1]);
  K.H.EvaluateControls(1, 1);
  const double Max = K.H.Hydrostatics().Displacement;
  K.H.EvaluateControls(0.5, 0.5);
  const double Lcb = K.H.Hydrostatics().X;
  ConsoleLines Log;
  ASSERT_TRUE(K.H.OptimiseHydrostatics(1.5 * Max, Lcb));
  EXPECT_TRUE(Log.Has("Hydrostatics Outside of Range - Searching for closest match..."));
  int Passes = 0;
  for (const std::string& L : Log.Lines) Passes += L.rfind("  Hydrostatics Iteration;", 0) == 0;
  EXPECT_GE(Passes, 4 + 5); // the range, five clamped passes, then the search
  // The closest the controls can come: at least as close to the target as the fullest pair.
  EXPECT_LE(std::fabs(K.H.Hydrostatics().Displacement - 1.5 * Max), 0.5 * Max + 1e-6);
  EXPECT_GT(K.H.Hydrostatics().Displacement, 0.9 * Max);
}

TEST(WiroHull, WithoutVolumeControlsTargetsAreRefusedAndTheHullStays) {
  Hull K(Shapes[0], false);
  ASSERT_EQ(K.H.Panels().Count(), 1);
  EXPECT_EQ(K.H.EntranceVolumeControl(), nullptr);
  // Without three panels the PMB and control entries stay 0.
  for (const char* Name : {"PDF", "PDA", "PD", "PMBF", "PMBA", "PMB", "TangentF%", "TangentA%", "VolumeF%", "VolumeA%"})
    EXPECT_EQ(K.P(Name), 0) << Name;
  const auto Before = K.H.Surface().Copy();
  const double Disp = K.P("DISP");
  ConsoleLines Log;
  EXPECT_FALSE(K.H.OptimiseHydrostatics(2 * Disp, K.P("LCB")));
  ASSERT_EQ(Log.Lines.size(), 1u);
  EXPECT_EQ(Log.Lines[0].rfind("Error: ", 0), 0u);
  EXPECT_EQ(K.P("DISP"), Disp);
  ASSERT_EQ(K.H.Surface().Count(), Before->Count());
  for (int I = 0; I < Before->Count(); ++I) EXPECT_EQ(K.H.Surface().GetIPoint(I)->X, Before->GetIPoint(I)->X);
  // Edits of the PMB and control entries change nothing either.
  K.H.Parameters().SetValueByName("PMB", 30);
  K.H.Parameters().SetValueByName("VolumeF%", 80);
  K.H.Update();
  for (int I = 0; I < Before->Count(); ++I) EXPECT_EQ(K.H.Surface().GetIPoint(I)->X, Before->GetIPoint(I)->X);
}

TEST(WiroHull, ParameterEditsReshapeTheHull) {
  const HullShape& S = Shapes[0];
  const double PMB = 0.24 * S.Length;
  struct Case {
    const char* Name;
    const char* Parameter;
    double Change;
    std::function<void(Hull&, Hull&)> Check; // (edited, original)
  } Cases[] = {
      {"LBP + 2 moves the entrance forward and lengthens the PMB", "LBP", 2,
       [&](Hull& E, Hull& O) {
         EXPECT_NEAR(E.Curve("Bow")->GetPoint(0)->X, O.Curve("Bow")->GetPoint(0)->X + 2, 1e-9);
         EXPECT_NEAR(E.Curve("PMBF")->GetPoint(0)->X, O.Curve("PMBF")->GetPoint(0)->X + 2, 1e-9);
         EXPECT_NEAR(E.P("PMB"), PMB + 2, 1e-9);
         EXPECT_NEAR(E.P("LOA"), S.Length + 2, 1e-9);
         EXPECT_NEAR(E.Curve("Transom")->GetPoint(0)->X, 0, 1e-12);
       }},
      {"LBP shortened past the PMB closes it and scales", "LBP", -(PMB + 12),
       [&](Hull& E, Hull& O) {
         const double Old = O.P("LBP"), New = Old - PMB - 12;
         const double Factor = New / (Old - PMB);
         EXPECT_NEAR(E.P("PMB"), 0, 1e-9);
         EXPECT_NEAR(E.Curve("PMBA")->GetPoint(0)->X, O.Curve("PMBA")->GetPoint(0)->X * Factor, 1e-9);
         EXPECT_NEAR(E.Curve("Bow")->GetPoint(0)->X, (O.Curve("Bow")->GetPoint(0)->X - PMB) * Factor, 1e-9);
       }},
      {"PMB + 6 moves both ends out by halves", "PMB", 6,
       [&](Hull& E, Hull& O) {
         EXPECT_NEAR(E.P("PMB"), PMB + 6, 1e-9);
         EXPECT_NEAR(E.P("PMBF"), O.P("PMBF") + 3, 1e-9);
         EXPECT_NEAR(E.P("PMBA"), O.P("PMBA") - 3, 1e-9);
       }},
      {"VolumeF% to 90 fills the entrance", "VolumeF%", 40,
       [&](Hull& E, Hull& O) {
         EXPECT_NEAR(E.H.EntranceVolumeControl()->Control(), 0.9, 1e-12);
         EXPECT_GT(E.P("DISP"), O.P("DISP") + 1);
         EXPECT_GT(E.P("LCB"), O.P("LCB"));
       }},
      {"Draught only stores", "Draught", 1,
       [&](Hull& E, Hull& O) {
         EXPECT_EQ(E.Curve("Bow")->GetPoint(0)->X, O.Curve("Bow")->GetPoint(0)->X);
         EXPECT_NEAR(E.P("Draught"), O.P("Draught") + 1, 1e-12);
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Hull Original(S), Edited(S);
    const double Old = Edited.P(C.Parameter);
    Edited.H.Parameters().SetValueByName(C.Parameter, Old + C.Change);
    Edited.H.Update();
    C.Check(Edited, Original);
  }
  // The same value again does nothing: the hull is not even invalidated.
  Hull K(S);
  K.H.Parameters().SetValueByName("VolumeF%", K.P("VolumeF%"));
  EXPECT_TRUE(K.H.Updated());
}

TEST(WiroHull, TheBlockRoundTripsAndALegacyBlockBecomesCurrent) {
  Hull K(Shapes[1]);
  K.H.Parameters().SetValueByName("VolumeF%", 62.5);
  K.H.Update();
  K.H.SetMorphBulb(false);
  std::ostringstream Out;
  K.H.WriteDataToFile(Out);
  const std::string Text = Out.str();
  EXPECT_EQ(Text.rfind("Version=WiroHull2S\nName=Hull\nNumCurves=7\n", 0), 0u) << Text;
  EXPECT_NE(Text.find("NumParameters=18\nLOA=70;Length OA\n"), std::string::npos) << Text;
  EXPECT_NE(Text.find("VolumeF%=62.5;Entrance Volume Factor\n"), std::string::npos);
  EXPECT_NE(Text.find("\nApplyBulb=False\n"), std::string::npos);

  TWiroHull Read;
  std::istringstream In(Text);
  Read.ReadDataFromFile(In);
  EXPECT_EQ(Read.Name(), "Hull");
  EXPECT_EQ(Read.Curves().Count(), 7);
  ASSERT_EQ(Read.Parameters().Count(), 18);
  for (int I = 0; I < 18; ++I) {
    EXPECT_EQ(Read.Parameters().Item(I)->Name(), K.H.Parameters().Item(I)->Name());
    EXPECT_EQ(Read.Parameters().Item(I)->Caption(), K.H.Parameters().Item(I)->Caption());
    const double V = K.H.Parameters().GetValue(I);
    EXPECT_NEAR(Read.Parameters().GetValue(I), V, 1e-14 * std::fabs(V)); // written with 15 digits
  }

  // The earlier layout: volume factors as fractions, curve lines with their operations.
  const std::string Legacy = "VolumeF=0,4\nVolumeA=0.7\nNumCurves=3\nBow,ctNone\nPMBF,ctFlat,Left,35\n"
                             "Transom,ctFlat,Right,25\nUnused=1\nApplyBulb=False\n";
  NameManager Manager;
  auto A = Section("Bow", 50, 1, 5), B = Section("PMBF", 30, 4, 5), C = Section("Transom", 0, 3, 5);
  for (TWiroCurve* Curve : {A.get(), B.get(), C.get()}) {
    Manager.Nodes.push_back(Curve);
    Curve->SetManager(&Manager);
  }
  TWiroHull Old;
  Old.SetManager(&Manager);
  std::istringstream LegacyIn(Legacy);
  Old.ReadDataFromFile(LegacyIn);
  EXPECT_TRUE(Old.HasLegacyDefinitions());
  EXPECT_EQ(Old.Parameters().GetValueByName("TangentF%"), 35);
  EXPECT_EQ(Old.Parameters().GetValueByName("TangentA%"), 25);
  EXPECT_EQ(Old.Parameters().GetValueByName("VolumeF%"), 40);
  EXPECT_NEAR(Old.Parameters().GetValueByName("VolumeA%"), 70, 1e-12);
  EXPECT_EQ(B->SurfaceOperation(), soControl);
  Old.Update();
  EXPECT_FALSE(Old.HasLegacyDefinitions());
  EXPECT_EQ(B->SurfaceOperation(), soPanelBreak);
  std::ostringstream Again;
  Old.WriteDataToFile(Again);
  EXPECT_EQ(Again.str().rfind("Version=WiroHull2S\n", 0), 0u);
}

TEST(WiroHull, BadBlocksFailWithAClearMessage) {
  const struct {
    const char* Name;
    const char* Text;
  } Cases[] = {{"parameter count", "Version=WiroHull2S\nName=H\nNumCurves=0\nNumParameters=x\n"},
               {"parameter value", "Version=WiroHull2S\nName=H\nNumCurves=0\nNumParameters=1\nLOA=abc;Length OA\n"},
               {"missing parameter", "Version=WiroHull2S\nName=H\nNumCurves=0\nNumParameters=3\nLOA=1;L\n"},
               {"legacy count", "VolumeF=0.5\nVolumeA=0.5\nNumCurves=many\n"},
               {"legacy volume", "VolumeF=half\n"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TWiroHull H;
    std::istringstream In(C.Text);
    EXPECT_THROW(H.ReadDataFromFile(In), Exception);
  }
}

TEST(WiroHull, ABulbIsMergedAtTheStemWhenApplied) {
  for (const HullShape& S : Shapes) {
    SCOPED_TRACE(S.Name);
    Hull K(S);
    const double Plain = K.P("LOA");
    K.H.SetMorphBulb(true);
    K.H.Update();
    EXPECT_NEAR(K.H.Bulb().Height(), K.P("Draught"), 1e-12);
    EXPECT_NEAR(K.H.Bulb().X(), S.Length + 1e-4, 1e-9);
    // The hull now reaches the bulb's nose.
    EXPECT_NEAR(K.P("LOA"), Plain + 1e-4 + K.H.Bulb().BulbLength(), 1e-6);
    for (int I = 0; I < K.H.Surface().Count(); ++I) EXPECT_EQ(K.H.Surface().GetIPoint(I)->R, 1);
    std::ostringstream Out;
    K.H.WriteDataToFile(Out);
    EXPECT_NE(Out.str().find("\nApplyBulb=True\nX="), std::string::npos);
  }
}

} // namespace wiro_hull_tests
} // namespace hulvane
