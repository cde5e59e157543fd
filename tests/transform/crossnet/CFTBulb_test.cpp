#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "foundation/Exception.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "hullgen/monohull/ShipNetworkFixture.h"
#include "hydrostatics/UnderwaterSections.h"
#include "hydrostatics/ZtHydro.h"
#include "crossnet/entities/CNSurfaceCombination.h"
#include "crossnet/surface/CNSurface.h"
#include "transform/crossnet/CFTHydrostaticParameters.h"
#include "transform/crossnet/CFTManager.h"
#include "kernel/BSpline.h"
#include "transform/crossnet/CFTBulb.h"
#include "transform/crossnet/CrossnetTransformFixtures.h"

namespace {
using namespace hulvane;
using namespace hulvane::testing;

// The small ship with one midship section and a bulbous stem, whose flat of bottom ends on the
// stem's forefoot point (70, 0, 0); the classification is made once the curves are tied.
struct BulbShip {
  CFTConsoleLines Console;
  ShipNetwork Ship;
  std::unique_ptr<TCNMonohullTopology> Topology;
  explicit BulbShip(const std::vector<TMVector>& AStem = ShipBulbousStem(45)) : Ship(false, AStem) {
    ShipTieToPoint(*Ship.FlatOfBottom, Ship.FlatOfBottom->Count() - 1, *Ship.Stem, 1);
    Ship.Nodes.Update();
    Topology = std::make_unique<TCNMonohullTopology>(&Ship.Nodes);
  }
  double XMid() const { return (Topology->Size().MaxX + Topology->Size().MinX) / 2; }
};

// The local extremes of X along a B-spline forward of AXMid, by dense sampling: an independent
// measure of the neck (minima) and the tip (maxima).
struct SampledExtremes {
  std::vector<TMVector> Minima, Maxima;
};
SampledExtremes SampleExtremes(TBSpline& ACurve, double AXMid) {
  SampledExtremes Result;
  const int N = 40000;
  std::vector<TMVector> P;
  for (int I = 0; I <= N; ++I) P.push_back(ACurve.Derivatives(ACurve.MinT() + ACurve.dT() * I / N).Q);
  for (int I = 1; I < N; ++I) {
    if (P[I].X <= AXMid) continue;
    if (P[I].X < P[I - 1].X && P[I].X <= P[I + 1].X) Result.Minima.push_back(P[I]);
    if (P[I].X > P[I - 1].X && P[I].X >= P[I + 1].X) Result.Maxima.push_back(P[I]);
  }
  return Result;
}

TEST(CFTBulb, OneNeckAndOneTipGiveTheLengthFromNeckToTip) {
  BulbShip B;
  TCNBulbLengthTransformation Bulb(&B.Ship.Nodes, B.Topology.get());
  ASSERT_TRUE(Bulb.Valid());
  EXPECT_EQ(B.Ship.Stem, Bulb.StemCurve());
  EXPECT_NEAR(B.XMid(), Bulb.XMid(), 1e-12);
  const SampledExtremes E = SampleExtremes(B.Ship.Stem->BSpline().BSpline(), B.XMid());
  ASSERT_EQ(1u, E.Minima.size());
  ASSERT_EQ(1u, E.Maxima.size());
  EXPECT_NEAR(E.Minima[0].X, Bulb.BulbRoot().X, 1e-5);
  EXPECT_NEAR(E.Minima[0].Z, Bulb.BulbRoot().Z, 1e-2);
  EXPECT_NEAR(E.Maxima[0].X, Bulb.BulbTip().X, 1e-5);
  EXPECT_NEAR(E.Maxima[0].X - E.Minima[0].X, Bulb.BulbLength(), 1e-5);
  EXPECT_EQ(Bulb.BulbLength(), Bulb.LastBulbLength());
  // The forefoot is the flat of bottom's end on the stem.
  EXPECT_NEAR(70, Bulb.Forefoot().X, 1e-9);
  EXPECT_NEAR(0, Bulb.Forefoot().Z, 1e-9);
  // The monohull topology's own search agrees.
  TMVector Root, Tip;
  double Lateral = 0;
  ASSERT_TRUE(B.Topology->CalculateBulbGeometry(Root, Tip, Lateral));
  EXPECT_NEAR(Root.X, Bulb.BulbRoot().X, 1e-4);
  EXPECT_NEAR(Tip.X, Bulb.BulbTip().X, 1e-4);
}

TEST(CFTBulb, StemsWithoutExactlyOneBulbOrWithoutForefootAreNotValid) {
  // Two bulbs: two tips forward of mid-length.
  const std::vector<TMVector> TwoBulbs{{45, 0, 0},   {70, 0, 0}, {88, 0, 0.8}, {94, 0, 2},    {89, 0, 3.3},
                                       {88, 0, 4.0}, {95, 0, 4.6}, {89, 0, 5.2}, {90.5, 0, 6}};
  {
    BulbShip B(TwoBulbs);
    EXPECT_GE(SampleExtremes(B.Ship.Stem->BSpline().BSpline(), B.XMid()).Maxima.size(), 2u);
    TCNBulbLengthTransformation Bulb(&B.Ship.Nodes, B.Topology.get());
    EXPECT_FALSE(Bulb.Valid());
    // A change of an invalid bulb moves nothing.
    const TMVector Before = B.Ship.Stem->GetPoint(3)->Position();
    Bulb.Change(10);
    EXPECT_EQ(Before.X, B.Ship.Stem->GetPoint(3)->Position().X);
  }
  // A plain stem has no bulb.
  {
    BulbShip B(ShipPlainStem(45));
    EXPECT_FALSE(TCNBulbLengthTransformation(&B.Ship.Nodes, B.Topology.get()).Valid());
  }
  // Without a forefoot on the stem the bulb alone is not enough.
  {
    CFTConsoleLines Console;
    ShipNetwork Ship(false, ShipBulbousStem(45));
    TCNMonohullTopology Topology(&Ship.Nodes);
    EXPECT_FALSE(TCNBulbLengthTransformation(&Ship.Nodes, &Topology).Valid());
  }
}

TEST(CFTBulb, OfSeveralStemCurvesTheOneCrossingHalfHeightForwardOfMidLengthCarriesTheBulb) {
  BulbShip B;
  TCNNodeList Extra;
  // Ahead of the bulbous stem in the list: one that crosses half height only aft of mid-length,
  // and the upper stem above the neck, which does not reach half height.
  TCNCurve* Aft = ShipAddCurve(B.Ship.Manager, Extra, "AftStem", {{10, 0, 0}, {10, 0, 6}});
  TCNCurve* Upper = ShipAddCurve(B.Ship.Manager, Extra, "UpperStem", {{88.7, 0, 4.4}, {90.5, 0, 6}});
  Extra.Update();
  TCNCurves& Stems = B.Topology->Forward().FStem;
  Stems.Clear();
  Stems.Add(Aft);
  Stems.Add(Upper);
  Stems.Add(B.Ship.Stem);
  TCNBulbLengthTransformation Bulb(&B.Ship.Nodes, B.Topology.get());
  EXPECT_EQ(B.Ship.Stem, Bulb.StemCurve());
  EXPECT_TRUE(Bulb.Valid());
  // The same curves without the bulbous one: no stem, no bulb.
  Stems.Clear();
  Stems.Add(Aft);
  Stems.Add(Upper);
  TCNBulbLengthTransformation None(&B.Ship.Nodes, B.Topology.get());
  EXPECT_EQ(nullptr, None.StemCurve());
  EXPECT_FALSE(None.Valid());
}

TEST(CFTBulb, AChangeToTheCurrentLengthConvergesAtOnceWithOneLine) {
  BulbShip B;
  TCNBulbLengthTransformation Bulb(&B.Ship.Nodes, B.Topology.get());
  ASSERT_TRUE(Bulb.Valid());
  const double Length = Bulb.BulbLength();
  B.Console.Lines.clear();
  Bulb.Change(Length);
  ASSERT_EQ(1u, B.Console.Lines.size());
  char Expected[128];
  std::snprintf(Expected, sizeof Expected, "1: dBulbLength:%0.3f  CalculatedBulbLength: %0.3f InputBulbLength: %0.3f",
                0.0, Length, Length);
  EXPECT_EQ(Expected, B.Console.Lines[0]);
  EXPECT_NEAR(Length, Bulb.BulbLength(), 1e-6);
  for (int I = 0; I < B.Ship.Nodes.Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(B.Ship.Nodes.GetNode(I))) {
      EXPECT_FALSE(C->OverrideElastic()) << C->Name();
    }
}

TEST(CFTBulb, ALengthChangeStretchesTheBulbAloneToTheNewLength) {
  for (double Delta : {1.5, -1.0}) {
    BulbShip B;
    TCNBulbLengthTransformation Bulb(&B.Ship.Nodes, B.Topology.get());
    ASSERT_TRUE(Bulb.Valid());
    const double Target = Bulb.BulbLength() + Delta;
    const TMVector Root = Bulb.BulbRoot();
    std::vector<TMVector> Before;
    for (int I = 0; I < B.Ship.Stem->Count(); ++I) Before.push_back(B.Ship.Stem->GetPoint(I)->Position());
    const TMVector Deck = B.Ship.Deck->GetPoint(0)->Position();
    B.Console.Lines.clear();
    Bulb.Change(Target);
    EXPECT_NEAR(Target, Bulb.BulbLength(), 1e-4) << Delta;
    EXPECT_GE(B.Console.Lines.size(), 1u);
    EXPECT_LE(B.Console.Lines.size(), 31u);
    // Measured afresh, by sampling the moved stem.
    const SampledExtremes E = SampleExtremes(B.Ship.Stem->BSpline().BSpline(), B.XMid());
    ASSERT_EQ(1u, E.Maxima.size());
    ASSERT_EQ(1u, E.Minima.size());
    EXPECT_NEAR(Target, E.Maxima[0].X - E.Minima[0].X, 1e-3) << Delta;
    // Only points forward of the neck below it moved, and only in X; the forefoot, the stem above
    // the neck and the rest of the ship stay.
    for (int I = 0; I < B.Ship.Stem->Count(); ++I) {
      const TMVector P = B.Ship.Stem->GetPoint(I)->Position();
      EXPECT_EQ(Before[size_t(I)].Y, P.Y);
      EXPECT_EQ(Before[size_t(I)].Z, P.Z);
      if (Before[size_t(I)].Z > Root.Z + 0.5 || I <= 1) {
        EXPECT_EQ(Before[size_t(I)].X, P.X) << I;
      }
    }
    EXPECT_NE(Before[3].X, B.Ship.Stem->GetPoint(3)->Position().X);
    EXPECT_EQ(Deck.X, B.Ship.Deck->GetPoint(0)->Position().X);
  }
}

TEST(CFTBulb, TheHingeRunsThroughTheRootAndTheForefoot) {
  const TMVector Root{88, 0, 4}, Forefoot{70, 0, 0};
  // The neck does not move, the forefoot's height hinges at the forefoot.
  EXPECT_DOUBLE_EQ(88, BulbHingeX(Root, Forefoot, 4));
  EXPECT_DOUBLE_EQ(70, BulbHingeX(Root, Forefoot, 0));
  EXPECT_DOUBLE_EQ(79, BulbHingeX(Root, Forefoot, 2));
  // A root level with the forefoot would divide by zero: it hinges at the root.
  for (double Z : {0.0, 2.0, -1.0}) {
    const double X = BulbHingeX({88, 0, 1}, {70, 0, 1}, Z);
    EXPECT_TRUE(std::isfinite(X));
    EXPECT_EQ(88, X);
  }
}

// The bulbous ship (forefoot tied) as a surface in a manager's first state, with its hull
// representation.
struct BulbHull : CNEntityNodeStore {
  ShipNetwork Ship{false, ShipBulbousStem(45)};
  TCNSurface* Surface = nullptr;
  TCFTTransformationManager Manager;

  BulbHull() {
    RegisterCrossnetTransformationParameters();
    // The flat of bottom ends in a bead on the stem at its forefoot.
    Ship.FlatOfBottom->Delete(Ship.FlatOfBottom->Count() - 1);
    auto Bead = std::make_unique<TCNBead>(Ship.FlatOfBottom);
    Bead->SetReferencedCurve(Ship.Stem);
    Bead->SetPosition(TMVector{70, 0, 0});
    Ship.FlatOfBottom->Add(std::move(Bead));
    Ship.Nodes.Update();
    Surface = CFTStoreShip(*this, Ship);
    Manager.DateTimeText = [] { return std::string("01/02/2026 10:00:00"); };
    TCNNodeList Surfaces{Surface};
    EXPECT_TRUE(Manager.Initialise(Surfaces, &MakeFormTopology<TCNMonohullTopology>, 3));
  }
  TCNMonohullTopology* Topology() { return dynamic_cast<TCNMonohullTopology*>(Manager.FormTopology()); }
};

// The area of the closed section at X below the height Z, by the hydrostatics' own clipping.
double SectionAreaBelow(THullRepresentation& ARepresentation, double AX, double AZ) {
  std::unique_ptr<TPolyline> Section = ARepresentation.GenerateCalculationSection(AX);
  if (!Section) return 0;
  TUnderwaterSectionIterator Iterator(WaterplaneAtDraught(AZ), *Section);
  if (!Iterator.Immersed()) return 0;
  TSectionSummary Summary;
  EvaluateSectionSummary(Iterator, Summary);
  return std::fabs(Summary.Area);
}

TEST(CFTBulb, TheAreaAtTheRootIsTheSectionsAreaBelowTheRoot) {
  BulbHull H;
  ASSERT_NE(nullptr, H.Topology());
  TCNBulbAreaTransformation Area(&H.Manager.Nodes(), H.Topology(), H.Manager.Representation());
  ASSERT_TRUE(Area.Valid());
  const double Expected = SectionAreaBelow(*H.Manager.Representation(), Area.BulbRoot().X, Area.BulbRoot().Z);
  EXPECT_GT(Expected, 0);
  EXPECT_NEAR(Expected, Area.BulbArea(), 1e-6 + 1e-6 * Expected);
  EXPECT_EQ(Area.BulbArea(), Area.BulbAreaLast());
  EXPECT_GT(Area.BulbAreaCoefficient(), 0);
  EXPECT_LE(Area.BulbAreaCoefficient(), 1);
  // The parameter reports the same area and takes no request.
  TCFTParameter* P = H.Manager.Parameters()->GetParameterByName("BulbArea");
  ASSERT_NE(nullptr, P);
  EXPECT_NEAR(Area.BulbArea(), P->Value(), 1e-9);
  const int States = H.Manager.States().Count();
  P->SetValue(2 * P->Value());
  EXPECT_FALSE(P->Execute());
  EXPECT_EQ(P->Value(), P->ChangedValue());
  EXPECT_EQ(States, H.Manager.States().Count());
}

TEST(CFTBulb, DoublingTheAreaDoublesTheBreadthOfTheBulbAlone) {
  BulbHull H;
  BulbShip B;
  // A waterline of the bulb with breadth: two points forward of the neck and below it, two aft of
  // the neck and above the line from the forefoot to the neck.
  TCNCurve* Waterline = B.Ship.Curve("BulbWaterline", {{75, 3, 2}, {84, 2, 4}, {90, 1, 2.2}, {92, 0.5, 2.2}});
  B.Ship.Nodes.Update();
  TCNBulbAreaTransformation Area(&B.Ship.Nodes, B.Topology.get(), H.Manager.Representation());
  ASSERT_TRUE(Area.Valid());
  ASSERT_GT(Area.BulbArea(), 0);
  const double RootX = Area.BulbRoot().X;
  std::vector<TMVector> Before;
  for (int I = 0; I < Waterline->Count(); ++I) Before.push_back(Waterline->GetPoint(I)->Position());
  Area.Change(2 * Area.BulbArea());
  EXPECT_EQ(2 * Area.BulbArea(), Area.BulbAreaLast());
  for (int I = 0; I < Waterline->Count(); ++I) {
    const TMVector P = Waterline->GetPoint(I)->Position();
    const TMVector& Q = Before[size_t(I)];
    EXPECT_EQ(Q.X, P.X);
    EXPECT_EQ(Q.Z, P.Z);
    EXPECT_DOUBLE_EQ(Q.X > RootX ? 2 * Q.Y : Q.Y, P.Y) << I;
  }
  // A negative area is refused.
  EXPECT_THROW(Area.Change(-1), Exception);
}

TEST(CFTBulb, TheBulbLengthParameterChangesTheHullInOneNamedState) {
  BulbHull H;
  TCFTParameter* P = H.Manager.Parameters()->GetParameterByName("BulbLength");
  ASSERT_NE(nullptr, P);
  ASSERT_TRUE(P->CanChange());
  TCNBulbLengthTransformation Measured(&H.Manager.Nodes(), H.Topology());
  EXPECT_NEAR(Measured.BulbLength(), P->Value(), 1e-12);
  const double Target = P->Value() + 1;
  P->SetValue(Target);
  const std::string Name = P->ChangeDescription();
  H.Manager.UpdateFromParameters();
  ASSERT_EQ(2, H.Manager.States().Count());
  EXPECT_EQ(Name, H.Manager.CurrentState()->Name());
  TCFTParameter* After = H.Manager.Parameters()->GetParameterByName("BulbLength");
  EXPECT_NEAR(Target, After->Value(), 1e-3);
  // The first state keeps the old bulb.
  EXPECT_NEAR(Target - 1, H.Manager.InitialState()->Parameters()->GetParameterByName("BulbLength")->Value(), 1e-9);
}

TEST(CFTBulb, ABulbLengthChangeThatLosesTheBulbIsAbandonedAndReported) {
  BulbHull H;
  TCFTParameter* P = H.Manager.Parameters()->GetParameterByName("BulbLength");
  ASSERT_NE(nullptr, P);
  const double Length = P->Value();
  // Far behind its own neck the bulb turns inside out and cannot be found again.
  P->SetValue(-40);
  EXPECT_THROW(P->Execute(), Exception);
  EXPECT_EQ(1, H.Manager.States().Count());
  EXPECT_FALSE(H.Manager.Transforming());
  EXPECT_NEAR(Length, H.Manager.Parameters()->GetParameterByName("BulbLength")->Value(), 1e-9);
  for (int I = 0; I < H.Manager.Nodes().Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(H.Manager.Nodes().GetNode(I))) {
      EXPECT_FALSE(C->OverrideElastic());
    }
}

TEST(CFTBulb, TheBulbAreaParameterMeasuresButWithdrawsARequest) {
  BulbHull H;
  TCFTParameter* P = H.Manager.Parameters()->GetParameterByName("BulbArea");
  ASSERT_NE(nullptr, P);
  const double Area = P->Value();
  ASSERT_GT(Area, 0);
  EXPECT_FALSE(P->CanChange());
  P->SetValue(2 * Area);
  EXPECT_FALSE(P->Execute());
  EXPECT_EQ(Area, P->ChangedValue()) << "the request is withdrawn";
  EXPECT_EQ(1, H.Manager.States().Count());
  EXPECT_FALSE(H.Manager.Transforming());
  // The state's hull is untouched: its parameter measures the same area again.
  EXPECT_EQ(Area, H.Manager.Parameters()->GetParameterByName("BulbArea")->Value());
  TCNBulbAreaTransformation Again(&H.Manager.Nodes(), H.Topology(), H.Manager.Representation());
  EXPECT_NEAR(Area, Again.BulbArea(), 1e-9 * Area);
}

TEST(CFTBulb, AnAreaOfZeroIsNotScaled) {
  BulbShip B;
  // Without a representation there is no section: the bulb is found but has no area, and a change
  // of an area of 0 is refused rather than dividing by it.
  TCNBulbAreaTransformation NoSection(&B.Ship.Nodes, B.Topology.get(), nullptr);
  ASSERT_TRUE(NoSection.Valid());
  EXPECT_EQ(0, NoSection.BulbArea());
  const TMVector Before = B.Ship.Stem->GetPoint(3)->Position();
  try {
    NoSection.Change(2);
    ADD_FAILURE() << "an area of 0 was scaled";
  } catch (const Exception& E) {
    EXPECT_NE(std::string::npos, std::string(E.what()).find("no area")) << E.what();
  }
  EXPECT_EQ(Before.Y, B.Ship.Stem->GetPoint(3)->Position().Y);
  for (int I = 0; I < B.Ship.Nodes.Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(B.Ship.Nodes.GetNode(I))) {
      EXPECT_FALSE(C->OverrideElastic());
    }
}

} // namespace
