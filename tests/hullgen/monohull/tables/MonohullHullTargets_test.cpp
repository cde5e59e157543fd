// The generated hull measured as a designer measures it: its displacement volume and centre
// integrated independently from its own calculation sections against the section area curve it
// was designed to, the generated sections' areas against their requests, every lofted line inside
// the form curves' box, and the three line families crossing each other where they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "hullgen/monohull/AreaIntegral.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNLoftCurves.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "hullgen/monohull/LoftGenerationFixtures.h"
#include "hullgen/monohull/MonohullGenerator.h"
#include "hullgen/monohull/SectionOutlineArea.h"
#include "hullgen/monohull/ShipNetworkFixture.h"
#include "kernel/BSpline.h"
#include "kernel/SectionPolylines.h"
#include "support/LineFamilies.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A round-bilge hull of seven curves without flat of side or bottom: one midship section at
// X = 50 (half-breadth 8 at the deck), a raked stem to X = 100, a stern rising to a transom at
// X = 7..8, the deck edge and one section in the run (X = 25) and one in the entrance (X = 78).
// Every curve is tied to the curves it meets, as in the ship: at a point its host passes through.
struct HtYachtNetwork {
  CrossnetFakeManager Manager;
  TCNNodeList Nodes;
  HtYachtNetwork() {
    TCNCurve* Midship = Curve("Midship", {{50, 0, 0}, {50, 4.5, 0.5}, {50, 7.2, 2.2}, {50, 8, 4.5}, {50, 8, 8}});
    TCNCurve* Stem = Curve("Stem", {{50, 0, 0}, {78, 0, 0.3}, {95, 0, 3}, {100, 0, 8}});
    ShipTieToPoint(*Stem, 0, *Midship, 0);
    TCNCurve* Stern = Curve("Stern", {{50, 0, 0}, {25, 0, 1}, {8, 0, 4.5}});
    ShipTieToPoint(*Stern, 0, *Midship, 0);
    TCNCurve* Transom = Curve("Transom", {{8, 0, 4.5}, {7.5, 3.5, 5.5}, {7, 5.5, 8}});
    ShipTieToPoint(*Transom, 0, *Stern, 2);
    TCNCurve* Deck = Curve("Deck", {{7, 5.5, 8}, {25, 7.3, 8}, {50, 8, 8}, {78, 5.8, 8}, {100, 0, 8}});
    ShipTieToPoint(*Deck, 0, *Transom, 2);
    ShipTieToPoint(*Deck, 2, *Midship, 4);
    ShipTieToPoint(*Deck, 4, *Stem, 3);
    TCNCurve* Aft = Curve("SectionAft", {{25, 0, 1}, {25, 3.5, 1.6}, {25, 6, 3.5}, {25, 7.3, 8}});
    ShipTieToCrossing(*Aft, 0, *Stern, 1);
    ShipTieToCrossing(*Aft, 3, *Deck, 1);
    TCNCurve* Fwd = Curve("SectionForward", {{78, 0, 0.3}, {78, 2.5, 1.2}, {78, 4.5, 3.5}, {78, 5.8, 8}});
    ShipTieToCrossing(*Fwd, 0, *Stem, 1);
    ShipTieToCrossing(*Fwd, 3, *Deck, 3);
    Nodes.Update();
  }
  TCNCurve* Curve(const std::string& AName, const std::vector<TMVector>& APoints) {
    return ShipAddCurve(Manager, Nodes, AName, APoints);
  }
};

// One of the three networks with a generator over all its curves.
struct HtHull {
  std::unique_ptr<ShipNetwork> Ship;
  std::unique_ptr<HtYachtNetwork> Yacht;
  TCNMonohullGenerator* Generator = nullptr;

  static HtHull Make(const std::string& AName) {
    HtHull H;
    CrossnetFakeManager* Manager = nullptr;
    TCNNodeList* Nodes = nullptr;
    if (AName == "yacht") {
      H.Yacht = std::make_unique<HtYachtNetwork>();
      Manager = &H.Yacht->Manager;
      Nodes = &H.Yacht->Nodes;
    } else {
      // The ship with its flats closed on the midship sections.
      H.Ship = AName == "ship-two" ? std::make_unique<ShipNetwork>(true, ShipPlainStem(50), true)
                                   : std::make_unique<ShipNetwork>(false, ShipPlainStem(45), true);
      Manager = &H.Ship->Manager;
      Nodes = &H.Ship->Nodes;
    }
    H.Generator = Manager->Add<TCNMonohullGenerator>("Generator");
    for (int I = 0; I < Nodes->Count(); ++I) H.Generator->Curves().Add(Nodes->GetNode(I));
    return H;
  }
};

// The area below the draught of the hull's closed calculation section at X, by the shoelace rule
// over the outline clipped at the waterplane.
double HtSectionArea(TCNMonohullGenerator& G, double X, double ADraught) {
  std::unique_ptr<TPolyline> Section = G.GenerateSection(X);
  return Section ? ClosedSectionAreaBelow(*Section, ADraught) : 0;
}

// The realisation of every segment of a loft curve, as one list of polylines.
std::vector<std::unique_ptr<TPolyline>> HtLines(TCNLoftCurve& ALoft) {
  std::vector<std::unique_ptr<TPolyline>> Lines;
  for (int I = 0; I < ALoft.Count(); ++I)
    if (auto Line = ALoft.GetSegment(I)->Curve().ResultLine()) Lines.push_back(std::move(Line));
  return Lines;
}

// The area below the draught of one lofted section line (both sides): the outline from the
// centreline along the line up to the draught and back down the centreline, by the shoelace rule.
// Nothing of the program's calculation sections is used.
double HtLoftedSectionArea(TCNLoftCurve& ALoft, double ADraught) {
  std::vector<TMVector> Outline;
  for (const auto& Line : HtLines(ALoft))
    for (int I = 0; I < Line->Count(); ++I) {
      const TRPoint& P = *Line->GetPoint(I);
      Outline.push_back({P.X, P.Y, P.Z});
    }
  return OutlineAreaBelow(std::move(Outline), ADraught);
}

// The hull's volume and centre from its lofted section lines alone, by the trapezoidal rule over
// their stations (the hull closes at the ends of the box).
TAreaIntegral HtLoftedVolume(TCNMonohullGenerator& G, double ADraught) {
  const TMaxMin Box = G.Curves().Size();
  std::vector<std::pair<double, double>> Areas{{Box.MinX, 0}};
  for (int I = 0; I < G.SectionList().Count(); ++I) {
    TCNLoftCurve* Loft = G.SectionList().GetCurve(I);
    Areas.push_back({Loft->LoftPlane().Offset, HtLoftedSectionArea(*Loft, ADraught)});
  }
  Areas.push_back({Box.MaxX, 0});
  std::sort(Areas.begin(), Areas.end());
  double V = 0, M = 0;
  for (size_t I = 0; I + 1 < Areas.size(); ++I) {
    const double H = Areas[I + 1].first - Areas[I].first;
    V += H * (Areas[I].second + Areas[I + 1].second) / 2;
    M += H * (Areas[I].second * Areas[I].first + Areas[I + 1].second * Areas[I + 1].first) / 2;
  }
  return {V, V != 0 ? M / V : 0};
}

std::vector<TFamilyLine> HtFamily(TCNLoftCurves& AFamily) {
  std::vector<TFamilyLine> Result;
  for (int I = 0; I < AFamily.Count(); ++I) {
    TCNLoftCurve* Loft = AFamily.GetCurve(I);
    Result.push_back({Loft->LoftPlane().Offset, HtLines(*Loft)});
  }
  return Result;
}

// One generation: the network, the draught and the targets; either the message the generation
// stops with, or how closely the hull must follow the curve. The aim is the curve's volume within
// 1 % and its centre within 0.25 % of the length, every line inside the form's box within 1e-3 of
// the depth and the families crossing within 1e-3 of the length; where the lofted lines do not
// reach that yet, the row holds the figure they reach, so that a change that loses more is caught.
// The default stations are used but in the last rows, whose generation sections and lines are
// finer.
struct HtCase {
  std::string Hull;
  double Draught;
  double Cp;
  double LCB = 0;       // 0: no LCB target
  bool FOSFwd = false;  // the curve through the section at the forward end of the flat of side
  std::string Stops;    // the start of the generation's message when it must stop
  double Volume = 0.01; // of the curve's volume
  double Centre = 0.0025, Outside = 0.001, Crossing = 0.001; // of the length, the depth, the length
  double Fine = 0; // when set: generation sections at every tenth of each end, waterlines and buttocks this far apart
  // The volume and centre of the lofted section lines themselves, where they differ from the
  // calculation sections' (0: as those).
  double LoftedVolume = 0, LoftedCentre = 0;
  // How far below the keel a lofted line may reach, of the depth.
  double Keel = 0.001;
  // How far a generation section may hang below its own foot (where it leaves the keel, stem or
  // stern profile), of the depth.
  double Foot = 0.001;
  // When set: the stations of the yacht document of the batch runs (generation sections at 10, 25,
  // 50, 75 and 90 % of each end, sections every 5 from X 10 to 95, waterlines and buttocks every 1).
  bool Document = false;
};

void HtDocumentStations(TCNMonohullGenerator& G) {
  G.GenerationSectionIntersects().Clear();
  for (double P : {-90, -75, -50, -25, -10, 10, 25, 50, 75, 90, 105, 150}) G.GenerationSectionIntersects().Add(P);
  G.SectionIntersects().Clear();
  for (double X = 10; X <= 95; X += 5) G.SectionIntersects().Add(X);
  G.WaterlineIntersects().Clear();
  G.ButtockIntersects().Clear();
  for (double V = 1; V <= 7; V += 1) {
    G.WaterlineIntersects().Add(V);
    G.ButtockIntersects().Add(V);
  }
}

// Generation sections at every tenth of each end and the waterlines and buttocks ASpacing apart:
// the lofted hull sees the curve's sections only where its lines cross them, so it follows the
// curve as closely as both the stations and the lines are fine.
void HtFineStations(TCNMonohullGenerator& G, double ASpacing) {
  const TMaxMin Box = G.Curves().Size();
  G.GenerationSectionIntersects().Clear();
  for (double P = -90; P <= 90; P += 10)
    if (P != 0) G.GenerationSectionIntersects().Add(P);
  G.GenerationSectionIntersects().Add(105);
  G.GenerationSectionIntersects().Add(150);
  G.WaterlineIntersects().Clear();
  for (double Z = std::ceil(Box.MinZ / ASpacing) * ASpacing; Z < Box.MaxZ; Z += ASpacing)
    if (Z > Box.MinZ) G.WaterlineIntersects().Add(Z);
  G.ButtockIntersects().Clear();
  for (double Y = ASpacing; Y < Box.MaxY; Y += ASpacing) G.ButtockIntersects().Add(Y);
}

std::vector<HtCase> HtTargetCases() {
  const std::string SectionStops = "TCNMonohullGenerator.GenerateSections - The section at station ";
  // A prismatic coefficient no steadily rising run and falling entrance can hold below the midship
  // section: the section area curve does not converge.
  const std::string CurveStops = "TCNMonohullGenerator.GenerateSectionAreaCurve - The section area curve ";
  return {
      // Every generation section stays above its own foot, and the end stations are asked no more
      // than the form holds there: the two-midship ship meets every aim.
      {"ship-two", 2.5, 0.62, 0, false, ""},
      {"ship-two", 2.5, 0.62, 0, true, ""},
      // The curve asks 2.244 at X 79.645 (170 % of the rectangle of that section's waterline
      // half-breadth over its height from its foot, 1.320), and the stations towards the middle
      // body cannot make up the volume (-4.4 % with each of them at what it holds).
      {"ship-two", 2.5, 0.62, 46, false, SectionStops + "90.0 (X 79.645)"},
      // Likewise 1.944 at X 79.645 (147 %) and 6.418 at X 74.704 (101 % of 6.358): the hull holds
      // 3.3 % less than the curve. (Generated before by hanging those sections up to 17 % of the
      // depth below their feet, out of the form, and still 2.3 % short.)
      {"ship-two", 2.5, 0.66, 0, false, SectionStops + "90.0 (X 79.645)"},
      // Full forms by their prismatic coefficient alone: the section area curve converges (a full
      // run, Cp 0.85 there), and the section by the transom is asked for far more than the stern,
      // rising to the transom, gives it.
      {"ship-two", 2.5, 0.75, 0, false, SectionStops + "-90.0 (X 8.606)"},
      {"ship-two", 2.5, 0.95, 0, false, CurveStops},
      // The generation sections and the design waterline are held within the side's half-breadth
      // (5.025) to a ten-thousandth of the breadth; the lines lofted through their crossings stay
      // within those crossings there (the waterline at Z 5 reached Y 5.031 at X 39 between the
      // held sections at X 35 and 41 when only spans with both ends inside the box were held).
      {"ship-one", 2.5, 0.62, 0, false, ""},
      // Its fine forefoot is asked for 5.920 at X 79.023 where it holds 1.390 above its foot.
      {"ship-one", 2.5, 0.80, 0, false, SectionStops + "90.0 (X 79.023)"},
      {"ship-one", 2.5, 0.95, 0, false, CurveStops},
      {"ship-one", 2.5, 0.58, 0, false, ""},
      // The stern sections take what they hold above their feet and the stations forward of them
      // the rest.
      // The sections lofted between the generation sections at X 30 and 40 stand on the stern
      // profile, which rises aft of X 33 above the waterline at Z 1; lofted freely they sagged
      // below their feet through that plane (Y 4 at Z 0.74 at X 33), and the buttock at Y 4,
      // following them, crossed Z 1 at X 31 and 33.6, 4.5 m from that waterline. They are held at
      // their feet.
      {"yacht", 4, 0.60, 0, false, ""},
      // The curve asks 10.675 at X 14.483, four times what its rectangle holds: -7.2 %.
      {"yacht", 4, 0.65, 48, false, SectionStops + "-90.0 (X 14.483)"},
      // Its buttock at Y 1 runs through the lofted section at X 33 (Z 1.06) and the generation
      // section at X 33.19 (Z 1.17), whose shapes differ below the lowest waterline it crosses;
      // interpolated freely it swung through the plane Z 1 at X 32.7, 2.3 m from that waterline
      // (0.0144 of the length). Buttocks keep each span between the waterline levels about its ends.
      {"yacht", 3, 0.55, 0, false, ""},
      // The end stations' rest, placed towards the middle body, left the centre 0.26 % of the
      // length aft of the curve's (0.235 % by the generator's own coarser measure, so it was kept):
      // a centre beyond what the corrections aim at is balanced, not only one beyond the tolerance.
      {"yacht", 2.5, 0.50, 56.5, false, ""},
      // Its waterlines into the fine forefoot cross each other in plan (Z 1 wider than Z 1.25 at
      // X 72): the sections lofted across them pass through both crossings in the order of the
      // waterlines, not the nearer first and back (a loop crossing Z 1 a second time, 1.08 m from
      // that waterline).
      // (Before neighbouring waterlines were held in the order they have at the generation
      // stations, ship-two's buttock at Y 2 with waterlines a quarter apart crossed Z 1 at X 71.18,
      // 0.11 m from that waterline, 0.0013 of the length: between the stations at X 69.76 and 73.06
      // the waterline at Z 1 ran wider than the one at Z 1.25, so the forefoot's sections had a
      // waist and the buttock met the two waterlines out of order. Before the sections beside a
      // generation station followed it below the lowest waterline and still passed the
      // waterlines, instead of being copies of it: ship-two's at Y 2.5 crossed
      // Z 0.25 at X 60.6, 0.66 m from that waterline, between the generation section at X 59.88
      // and its copy at X 60, 0.0042 of the length; the yacht's at Y 4.25, 0.0026. Before the
      // buttocks were kept between the waterline levels about their points: 0.0056 at Y 0.5 in
      // ship-two's forefoot, 0.017 for ship-one at Y 1 and 0.024 for the yacht at Y 2, each a swing
      // through a plane between two points above it; before the sections standing on a raised
      // profile were held at their feet: 0.029, 0.028 and 0.052 of the length.)
      {"ship-two", 2.5, 0.62, 0, false, "", 0.01, 0.0025, 0.001, 0.001, 0.25},
      {"ship-one", 2.5, 0.62, 0, false, "", 0.01, 0.0025, 0.001, 0.001, 0.25},
      // The yacht's curve, meeting the base line tangentially at the canoe body's fine ends, leaves
      // its buttock at Y 2.25 crossing Z 0.75 at X 37.06 0.0932 m from that waterline, 0.0010 of
      // the length.
      {"yacht", 4, 0.60, 0, false, "", 0.01, 0.0025, 0.001, 0.0011, 0.25},
      // With the yacht document's stations the stern sections' rest, placed towards the middle
      // body, left the hull's centre 0.32 % of the length forward of the curve's (51.217 for
      // 50.917) with its volume held; the stations with room balance it about the curve's centre.
      // Its buttock at Y 3 runs through the lofted section at X 30 (Z 1.10, sagging below its foot
      // at 1.32) and the generation section at X 30.27 (Z 1.30): interpolated freely it swung
      // through the plane Z 1 at X 28.9, 5.6 m from that waterline (0.060 of the length). Without
      // that swing the hull holds 0.75 % less than the curve, the balanced hull the stations reach
      // once the balancing passes settle (flipping between a balanced hull short of volume and an
      // unbalanced one, they kept one 0.95 % short).
      {"yacht", 4, 0.60, 0, false, "", 0.0085, 0.0025, 0.001, 0.001, 0, 0, 0, 0.001, 0.001, true},
  };
}

// Each row is a test of its own, so that the binary's shards share the rows out.
class MonohullHullTargetsTable : public ::testing::TestWithParam<HtCase> {};

TEST_P(MonohullHullTargetsTable, TheGeneratedHullHasTheVolumeCentreAndLinesItWasAskedForOrStopsSayingWhere) {
  const HtCase& C = GetParam();
  {
    SCOPED_TRACE(C.Hull + " T " + std::to_string(C.Draught) + " Cp " + std::to_string(C.Cp) +
                 (C.LCB != 0 ? " LCB " + std::to_string(C.LCB) : "") + (C.FOSFwd ? " flat of side" : "") +
                 (C.Fine > 0 ? " fine stations " + std::to_string(C.Fine) : ""));
    TConsoleLines Console;
    HtHull H = HtHull::Make(C.Hull);
    TCNMonohullGenerator& G = *H.Generator;
    G.InitialiseIntersects();
    if (C.Fine > 0) HtFineStations(G, C.Fine);
    if (C.Document) HtDocumentStations(G);
    G.SetDesignDraught(C.Draught);
    G.SetCp(C.Cp);
    if (C.LCB != 0) G.SetLCB(C.LCB);
    G.SetConstrainAtForwardFlatOfSide(C.FOSFwd);
    G.Update();
    const TSectionAreaSummary& S = G.SectionAreaSummary();
    for (double V : {S.Volume, S.Cp, S.LCB, S.VolumeEntrance, S.CpEntrance, S.VolumeRun, S.CpRun})
      EXPECT_TRUE(std::isfinite(V));
    if (!C.Stops.empty()) {
      EXPECT_EQ(0u, G.GenerationError().rfind(C.Stops, 0)) << G.GenerationError();
      EXPECT_NE(std::string::npos, G.GenerationError().find("the hull was not generated")) << G.GenerationError();
      EXPECT_EQ(0, G.CurvesIntersections().Count());
      return;
    }
    ASSERT_EQ("", G.GenerationError());
    ASSERT_NE(nullptr, G.SectionAreaCurve());

    // The form's box is that of the curves as they run: a curve that passes its points (the deck
    // between the two midship sections) may swing a little beyond them, and the lines follow it.
    TMaxMin Box = G.Curves().Size();
    for (int I = 0; I < G.Curves().Count(); ++I)
      if (auto* Curve = dynamic_cast<TCNCurve*>(G.Curves().GetNode(I)))
        if (auto Line = Curve->BSpline().BSpline().ResultLine())
          for (int J = 0; J < Line->Count(); ++J) Box.Add(Line->GetPoint(J)->X, Line->GetPoint(J)->Y, Line->GetPoint(J)->Z);
    const double L = Box.MaxX - Box.MinX;
    const double Depth = Box.MaxZ - Box.MinZ;

    // The curve designed reaches its own targets.
    const TSectionAreaFunction& Sac = *G.SectionAreaCurve();
    const TAreaIntegral Target = IntegrateAreas([&](double X) { return Sac.Area(X); }, Sac.MinX(), Sac.MaxX(), 20000);
    EXPECT_NEAR(C.Cp, Target.Volume / (S.MaxSectionArea * (S.XFwd - S.XAft)), 2e-3);
    if (C.LCB != 0) {
      EXPECT_NEAR(C.LCB, Target.Centre, 1e-3 * L);
    }

    // The hull's volume and centre from its own calculation sections.
    const TAreaIntegral Hull =
        IntegrateAreas([&](double X) { return HtSectionArea(G, X, C.Draught); }, Box.MinX, Box.MaxX, 400);
    EXPECT_NEAR(1, Hull.Volume / Target.Volume, C.Volume) << "hull " << Hull.Volume << " curve " << Target.Volume;
    EXPECT_NEAR(Target.Centre, Hull.Centre, C.Centre * L);
    // And from its lofted section lines, cut and integrated here.
    const TAreaIntegral Lofted = HtLoftedVolume(G, C.Draught);
    EXPECT_NEAR(1, Lofted.Volume / Target.Volume, C.LoftedVolume > 0 ? C.LoftedVolume : C.Volume)
        << "lofted " << Lofted.Volume << " curve " << Target.Volume;
    EXPECT_NEAR(Target.Centre, Lofted.Centre, (C.LoftedCentre > 0 ? C.LoftedCentre : C.Centre) * L);

    // Every generated section holds the area asked of it, by its own lines cut at the draught: to
    // the section generator's own precision, or, held above its foot (what would bulge below it
    // is cut away), never more and at most 1 % less.
    ASSERT_GT(G.SectionInfo().Count(), 0);
    ASSERT_EQ(G.SectionInfo().Count(), G.GeneratedSections().Count());
    for (int I = 0; I < G.SectionInfo().Count(); ++I) {
      const TCNMonohullGeneratorSectionInfo& Info = G.SectionInfo().GetSection(I);
      if (Info.FRequestedArea < 0.01 * S.MaxSectionArea) continue;
      TCNLoftCurve& Section = *G.GeneratedSections().GetCurve(I);
      ASSERT_NEAR(Info.FX, Section.LoftPlane().Offset, 1e-9);
      const double Held = HtLoftedSectionArea(Section, C.Draught) / Info.FRequestedArea - 1;
      if (Info.FHeldAboveFoot) {
        EXPECT_LE(Held, 3e-4) << "station " << Info.FX;
        EXPECT_GE(Held, -0.01) << "station " << Info.FX;
      } else {
        EXPECT_NEAR(0, Held, 3e-4) << "station " << Info.FX;
      }
    }

    // Every lofted line inside the form's box: how far the worst point lies outside it.
    double OutYZ = 0, OutX = 0, BelowKeel = 0;
    std::string Where;
    for (TCNLoftCurves* Family : {&G.SectionList(), &G.WaterlineList(), &G.ButtockList()})
      for (int I = 0; I < Family->Count(); ++I)
        for (const auto& Line : HtLines(*Family->GetCurve(I)))
          for (int J = 0; J < Line->Count(); ++J) {
            const TRPoint& P = *Line->GetPoint(J);
            const double YZ = std::max({0.0, P.Y - Box.MaxY, Box.MinY - P.Y, P.Z - Box.MaxZ, Box.MinZ - P.Z});
            if (YZ > OutYZ) {
              OutYZ = YZ;
              Where = "(" + std::to_string(P.X) + ", " + std::to_string(P.Y) + ", " + std::to_string(P.Z) + ")";
            }
            OutX = std::max({OutX, P.X - Box.MaxX, Box.MinX - P.X});
            BelowKeel = std::max(BelowKeel, Box.MinZ - P.Z);
          }
    EXPECT_LE(OutYZ, C.Outside * Depth) << Where;
    EXPECT_LE(BelowKeel, C.Keel * Depth);
    EXPECT_LE(OutX, 1e-3 * L);

    // The families cross each other.
    const auto Sections = HtFamily(G.SectionList());
    const auto Waterlines = HtFamily(G.WaterlineList());
    const auto Buttocks = HtFamily(G.ButtockList());
    ASSERT_FALSE(Sections.empty());
    ASSERT_FALSE(Waterlines.empty());
    ASSERT_FALSE(Buttocks.empty());
    EXPECT_LT(FamilyCrossingMismatch(Sections, 0, Waterlines, 2, &Where), C.Crossing * L) << "sections x waterlines " << Where;
    EXPECT_LT(FamilyCrossingMismatch(Waterlines, 2, Sections, 0, &Where), C.Crossing * L) << "waterlines x sections " << Where;
    EXPECT_LT(FamilyCrossingMismatch(Waterlines, 2, Buttocks, 1, &Where), C.Crossing * L) << "waterlines x buttocks " << Where;
    EXPECT_LT(FamilyCrossingMismatch(Buttocks, 1, Waterlines, 2, &Where), C.Crossing * L) << "buttocks x waterlines " << Where;
    EXPECT_LT(FamilyCrossingMismatch(Sections, 0, Buttocks, 1, &Where), C.Crossing * L) << "sections x buttocks " << Where;
    EXPECT_LT(FamilyCrossingMismatch(Buttocks, 1, Sections, 0, &Where), C.Crossing * L) << "buttocks x sections " << Where;
    // Waterlines and buttocks alike pass through the generation sections, and no generation
    // section dips below the keel or crosses the centreline (a stern section asked for more area
    // than the form holds there once bent across it, and every waterline through it followed).
    const auto Generated = HtFamily(G.GeneratedSections());
    EXPECT_LT(FamilyCrossingMismatch(Generated, 0, Waterlines, 2, &Where), 1e-3 * L) << "generated x waterlines " << Where;
    EXPECT_LT(FamilyCrossingMismatch(Generated, 0, Buttocks, 1, &Where), 1e-3 * L) << "generated x buttocks " << Where;
    EXPECT_LT(FamilyCrossingMismatch(Waterlines, 2, Generated, 0, &Where), 1e-3 * L) << "waterlines x generated " << Where;
    EXPECT_LT(FamilyCrossingMismatch(Buttocks, 1, Generated, 0, &Where), 1e-3 * L) << "buttocks x generated " << Where;
    for (const TFamilyLine& Section : Generated)
      for (const auto& Line : Section.Lines)
        for (int J = 0; J < Line->Count(); ++J)
          EXPECT_GE(Line->GetPoint(J)->Z, Box.MinZ - 1e-3 * Depth) << "generated section at X " << Section.Value;
    // Each generation section leaves the keel, stem or stern profile at its foot (the first point
    // of its bottom line) and stays above it: one that hangs below crosses every waterline just
    // above its foot twice.
    double BelowFoot = 0, BelowFootX = 0;
    for (const TFamilyLine& Section : Generated) {
      if (Section.Lines.empty() || Section.Lines.front()->Count() == 0) continue;
      const double Foot = Section.Lines.front()->GetPoint(0)->Z;
      for (const auto& Line : Section.Lines)
        for (int J = 0; J < Line->Count(); ++J)
          if (Foot - Line->GetPoint(J)->Z > BelowFoot) {
            BelowFoot = Foot - Line->GetPoint(J)->Z;
            BelowFootX = Section.Value;
          }
    }
    EXPECT_LE(BelowFoot, C.Foot * Depth) << "generated section at X " << BelowFootX;
    double Crossed = 0;
    for (const TFamilyLine& Section : Generated)
      for (const auto& Line : Section.Lines)
        for (int J = 0; J < Line->Count(); ++J) Crossed = std::max(Crossed, -Line->GetPoint(J)->Y);
    EXPECT_LE(Crossed, 5e-3 * std::max(Box.MaxY - Box.MinY, Depth));
  }
}
INSTANTIATE_TEST_SUITE_P(Rows, MonohullHullTargetsTable, ::testing::ValuesIn(HtTargetCases()));

// Whatever the draught, a hull the generator makes without a warning is the hull asked for: its
// volume, integrated here from its own calculation sections, within half a percent of the section
// area curve's and its centre within a quarter of a percent of the length. A hull that misses
// says so, naming the volume it reached, or the section that departs most from the curve where
// it holds the volume; one that cannot be made fails. Nothing passes silently.
TEST(MonohullHullTargets, AHullThatMissesItsSectionAreaCurveSaysWhatItReached) {
  const struct {
    const char* Hull;
    std::vector<double> Draughts;
  } Hulls[] = {{"ship-two", {1.5, 2.5, 4.5, 5.5}}, {"ship-one", {1.5, 2.5, 4.5}}, {"yacht", {2, 4, 6, 7.5}}};
  int Held = 0;
  for (const auto& Row : Hulls)
    for (const double T : Row.Draughts) {
      SCOPED_TRACE(std::string(Row.Hull) + " T " + std::to_string(T));
      TConsoleLines Console;
      HtHull H = HtHull::Make(Row.Hull);
      TCNMonohullGenerator& G = *H.Generator;
      G.InitialiseIntersects();
      if (std::string(Row.Hull) == "yacht") HtDocumentStations(G);
      G.SetDesignDraught(T);
      G.SetCp(0.6);
      G.Update();
      if (!G.GenerationError().empty()) {
        EXPECT_NE(std::string::npos, G.GenerationError().find("the hull was not generated")) << G.GenerationError();
        EXPECT_EQ("", G.GenerationWarning());
        continue;
      }
      ASSERT_NE(nullptr, G.SectionAreaCurve());
      const TSectionAreaFunction& Sac = *G.SectionAreaCurve();
      const TAreaIntegral Target = IntegrateAreas([&](double X) { return Sac.Area(X); }, Sac.MinX(), Sac.MaxX(), 20000);
      const TMaxMin Box = G.Curves().Size();
      const double L = Box.MaxX - Box.MinX;
      const TAreaIntegral Hull = IntegrateAreas([&](double X) { return HtSectionArea(G, X, T); }, Box.MinX, Box.MaxX, 400);
      const double Off = Hull.Volume / Target.Volume - 1;
      if (G.GenerationWarning().empty()) {
        ++Held;
        // The generator's own measure is coarser than these 400 steps: a tenth of a percent more.
        EXPECT_NEAR(0, Off, 0.006) << "hull " << Hull.Volume << " curve " << Target.Volume;
        EXPECT_NEAR(Target.Centre, Hull.Centre, 0.0035 * L);
      } else {
        // It names the volume it reached, or, holding the volume, the section that departs most
        // from the curve.
        const std::string& W = G.GenerationWarning();
        const bool Volume = W.rfind("The lofted hull holds a volume of ", 0) == 0;
        EXPECT_TRUE(Volume || W.rfind("The lofted hull's section at X ", 0) == 0) << W;
        if (Volume) {
          EXPECT_NE(std::string::npos, W.find("where the section area curve holds")) << W;
        }
        if (!Volume) {
          ++Held;
          EXPECT_NEAR(0, Off, 0.006) << "hull " << Hull.Volume << " curve " << Target.Volume;
        }
      }
    }
  // Not every hull of the table misses its volume.
  EXPECT_GT(Held, 0);
}

// The design waterline is an edge of the form that every line lofted across the draught passes
// through: fitted through the end sections' points with its tangents optimised, the one-section
// ship's stern part swelled to Y 5.034 at X 32.9, past the widest half-breadth of the form (5.025
// where the deck swings between its points; 4.89 at the midship section's waterline), and the
// fine row's lines followed it out of the form.
TEST(MonohullHullTargets, TheDesignWaterlineStaysWithinTheFormsWidestHalfBreadth) {
  for (const double Cp : {0.58, 0.62}) {
    SCOPED_TRACE("Cp " + std::to_string(Cp));
    TConsoleLines Console;
    HtHull H = HtHull::Make("ship-one");
    TCNMonohullGenerator& G = *H.Generator;
    G.InitialiseIntersects();
    G.SetDesignDraught(2.5);
    G.SetCp(Cp);
    G.Update();
    ASSERT_EQ("", G.GenerationError());
    TMaxMin Box = G.Curves().Size();
    for (int I = 0; I < G.Curves().Count(); ++I)
      if (auto* Curve = dynamic_cast<TCNCurve*>(G.Curves().GetNode(I)))
        if (auto Line = Curve->BSpline().BSpline().ResultLine())
          for (int J = 0; J < Line->Count(); ++J) Box.Add(Line->GetPoint(J)->X, Line->GetPoint(J)->Y, Line->GetPoint(J)->Z);
    int Waterline = 0;
    double Widest = 0;
    for (int I = 0; I < G.Manifold().Edges().Count(); ++I) {
      auto* Edge = dynamic_cast<TCNEdge*>(G.Manifold().Edges().GetEdge(I));
      if (Edge == nullptr || Edge->CNCurve() != nullptr) continue;
      const std::unique_ptr<TPolyline> Line = Edge->Position().BSpline().ResultLine();
      if (!Line || Line->Count() < 2) continue;
      bool AtDraught = true;
      for (int J = 0; J < Line->Count() && AtDraught; ++J) AtDraught = std::fabs(Line->GetPoint(J)->Z - 2.5) < 1e-6;
      if (!AtDraught) continue;
      ++Waterline;
      for (int J = 0; J < Line->Count(); ++J) Widest = std::max(Widest, Line->GetPoint(J)->Y);
    }
    EXPECT_EQ(2, Waterline);
    EXPECT_LE(Widest, Box.MaxY + 1e-4 * (Box.MaxY - Box.MinY));
    EXPECT_GT(Widest, 4.8);
  }
}

// The networks the hulls are generated from are closed: wherever a curve is tied to a point of
// another, the other curve passes through that point (a tie to a control point its curve only
// passes near leaves the two curves apart, and every line lofted across them jumps there).
TEST(MonohullHullTargets, EveryCurveTiedToAPointOfAnotherMeetsThatCurveThere) {
  for (const std::string Name : {"ship-two", "ship-one", "yacht"}) {
    SCOPED_TRACE(Name);
    HtHull H = HtHull::Make(Name);
    TCNNodeList& Nodes = H.Ship ? H.Ship->Nodes : H.Yacht->Nodes;
    int Ties = 0;
    for (int I = 0; I < Nodes.Count(); ++I) {
      auto* Curve = dynamic_cast<TCNCurve*>(Nodes.GetNode(I));
      ASSERT_NE(nullptr, Curve);
      for (int J = 0; J < Curve->Count(); ++J) {
        auto* Tie = dynamic_cast<TCNCurveReferencePoint*>(Curve->GetPoint(J));
        if (Tie == nullptr) continue;
        ++Ties;
        TCNCurve* Host = Tie->ReferencedCurve();
        ASSERT_NE(nullptr, Host);
        const TMVector P = Tie->Position();
        // The own curve and its host, each as the kernel draws it, pass through the tie.
        for (TCNCurve* C : {Curve, Host}) {
          std::unique_ptr<TPolyline> Line = C->BSpline().BSpline().ResultLine();
          ASSERT_TRUE(Line);
          std::vector<std::unique_ptr<TPolyline>> Lines;
          Lines.push_back(std::move(Line));
          EXPECT_LT(DistanceToLines(P, Lines), 1e-3)
              << C->Name() << " at the tie of " << Curve->Name() << " point " << J << " to " << Host->Name();
        }
      }
    }
    EXPECT_GE(Ties, 10);
  }
}

// A document's loft generation whose generator has a draught but whose hull was never given one
// (as a generator block read without a design draught key): its hydrostatics are those of the
// generated hull at that draught, not at the middle of the lines' box.
TEST(MonohullHullTargets, TheEntitysHydrostaticsAreTheHullsAtTheDraughtItShows) {
  RegisterGeometryClass(GeoCNLoftGenerationClass());
  RegisterGeometryClass(GeoCNCurveClass());
  InstallCNLoftGeneration();
  TConsoleLines Console;
  TGeometryInterface Doc;
  TGeoCNLoftGeneration* Entity = LoftGenAddShipGenerator(Doc);
  Entity->Generator().SetDesignDraught(2.5);
  Entity->Generator().SetCp(0.62);
  Entity->GeometryChange(true);
  ASSERT_EQ("", Entity->GenerationError());
  EXPECT_EQ(2.5, Entity->GetDesignDraught());
  const THydrostaticsSummary Hydro = Entity->GetHydrostatics();
  EXPECT_NEAR(2.5, Hydro.Draught, 1e-9);
  TCNMonohullGenerator& G = Entity->Generator();
  const TMaxMin Box = G.Curves().Size();
  const TAreaIntegral Hull = IntegrateAreas([&](double X) { return HtSectionArea(G, X, 2.5); }, Box.MinX, Box.MaxX, 400);
  // The hydrostatics integrate over the representation's own calculation sections, coarser than
  // these 400 steps.
  EXPECT_NEAR(1, Hydro.Volume / Hull.Volume, 0.006);
  EXPECT_NEAR(Hull.Centre, Hydro.X, 0.001 * (Box.MaxX - Box.MinX));
  // And the hull the program reports holds the curve's volume and centre.
  const TSectionAreaFunction& Sac = *G.SectionAreaCurve();
  const TAreaIntegral Target = IntegrateAreas([&](double X) { return Sac.Area(X); }, Sac.MinX(), Sac.MaxX(), 20000);
  EXPECT_NEAR(1, Hydro.Volume / Target.Volume, 0.01);
  EXPECT_NEAR(Target.Centre, Hydro.X, 0.0025 * (Box.MaxX - Box.MinX));
  double Sections = 0;
  const TSectionsSummary Areas = Entity->GetSectionArea();
  for (int I = 0; I < Areas.Count(); ++I) Sections = std::max(Sections, Areas.GetSection(I)->Area);
  EXPECT_NEAR(G.SectionAreaSummary().MaxSectionArea, Sections, 0.02 * G.SectionAreaSummary().MaxSectionArea);
}

// Ship-two generated for Cp 0.62 at draught 2.5 with generation sections every tenth of each end
// and waterlines and buttocks a quarter apart; L is the length of its form curves.
class MonohullFineShipTwo : public ::testing::Test {
protected:
  void SetUp() override {
    H = HtHull::Make("ship-two");
    TCNMonohullGenerator& G = *H.Generator;
    G.InitialiseIntersects();
    HtFineStations(G, 0.25);
    G.SetDesignDraught(2.5);
    G.SetCp(0.62);
    G.Update();
    ASSERT_EQ("", G.GenerationError());
    const TMaxMin Box = G.Curves().Size();
    L = Box.MaxX - Box.MinX;
  }
  TConsoleLines Console;
  HtHull H;
  double L = 0;
};

// A section lofted beside a generation station in the body takes that station's shape below its
// lowest waterline, where nothing else holds it, and still passes through every waterline.
TEST_F(MonohullFineShipTwo, ASectionBesideAGenerationStationFollowsItBelowTheWaterlinesAndStillPassesThem) {
  // Ship-two with waterlines a quarter apart: the section at X 60 lies 0.12 from the generation
  // station at X 59.88 in the body, where the waterline at Z 0.25 runs inward 0.6 m per metre.
  TCNMonohullGenerator& G = *H.Generator;
  const TFamilyLine* Section = nullptr;
  const TFamilyLine* Station = nullptr;
  const auto Sections = HtFamily(G.SectionList());
  const auto Generated = HtFamily(G.GeneratedSections());
  for (const TFamilyLine& F : Sections)
    if (F.Value == 60) Section = &F;
  for (const TFamilyLine& F : Generated)
    if (F.Value > 59.8 && F.Value < 59.95) Station = &F;
  ASSERT_NE(nullptr, Section);
  ASSERT_NE(nullptr, Station);

  // Every waterline crossing the section's plane meets the section there.
  double Lowest = std::numeric_limits<double>::max(), Worst = 0;
  for (const TFamilyLine& W : HtFamily(G.WaterlineList()))
    for (const TMVector& C : LineCrossings(W.Lines, 0, 60)) {
      Lowest = std::min(Lowest, C.Z);
      Worst = std::max(Worst, DistanceToLines(C, Section->Lines));
    }
  // A copy of the station's section missed the waterline at Z 0.25 by 12 mm there (1.5e-4 of the
  // length); the polylines measured here are good to about a millimetre.
  EXPECT_LT(Worst, 2e-5 * L);
  ASSERT_LT(Lowest, 1);
  // Below the lowest waterline, half way down to the foot, it follows the station's section.
  double Foot = std::numeric_limits<double>::max();
  for (const auto& Line : Section->Lines)
    for (int J = 0; J < Line->Count(); ++J) Foot = std::min(Foot, Line->GetPoint(J)->Z);
  double Off = 0;
  int N = 0;
  for (const auto& Line : Section->Lines)
    for (int J = 0; J < Line->Count(); ++J) {
      const TRPoint& P = *Line->GetPoint(J);
      if (P.Z > Foot + 0.5 * (Lowest - Foot)) continue;
      ++N;
      Off = std::max(Off, DistanceToLines({Station->Value, P.Y, P.Z}, Station->Lines));
    }
  // Lofted freely from its crossings it leaves the station's shape by 11 mm; held, by the 3 mm its
  // foot on the rising keel stands above the station's.
  EXPECT_GT(N, 10);
  EXPECT_LT(Off, 0.005);
}

// Waterlines lofted between two generation stations keep the order in which they lie at both.
TEST_F(MonohullFineShipTwo, NeighbouringWaterlinesKeepTheOrderTheyHaveAtTheGenerationStationsBetweenThem) {
  // Ship-two with waterlines a quarter apart: between the generation stations at X 69.76 and
  // 73.06 the waterline at Z 1 runs round towards its sharp stem while the one at Z 1.25 hollows
  // towards the fuller bow above it, though at both stations the upper one is the wider.
  TCNMonohullGenerator& G = *H.Generator;
  auto Waterlines = HtFamily(G.WaterlineList());
  std::sort(Waterlines.begin(), Waterlines.end(),
            [](const TFamilyLine& A, const TFamilyLine& B) { return A.Value < B.Value; });
  std::vector<double> Stations;
  for (const TFamilyLine& F : HtFamily(G.GeneratedSections())) Stations.push_back(F.Value);
  std::sort(Stations.begin(), Stations.end());
  const auto HalfBreadth = [](const TFamilyLine& W, double X, double& Y) {
    const auto Crossings = LineCrossings(W.Lines, 0, X);
    if (Crossings.size() != 1) return false;
    Y = Crossings[0].Y;
    return true;
  };
  double Worst = 0, WorstX = 0, WorstZ = 0;
  int Pairs = 0;
  bool Forefoot = false;
  for (size_t S = 0; S + 1 < Stations.size(); ++S)
    for (size_t K = 0; K + 1 < Waterlines.size(); ++K) {
      const TFamilyLine& Lo = Waterlines[K];
      const TFamilyLine& Hi = Waterlines[K + 1];
      double A0, A1, B0, B1;
      if (!HalfBreadth(Lo, Stations[S], A0) || !HalfBreadth(Hi, Stations[S], A1) ||
          !HalfBreadth(Lo, Stations[S + 1], B0) || !HalfBreadth(Hi, Stations[S + 1], B1))
        continue;
      const double Sign = A1 - A0 > 1e-3 && B1 - B0 > 1e-3 ? 1 : (A1 - A0 < -1e-3 && B1 - B0 < -1e-3 ? -1 : 0);
      if (Sign == 0) continue;
      ++Pairs;
      if (Lo.Value == 1 && Stations[S] > 69.7 && Stations[S] < 69.8) Forefoot = true;
      for (int I = 1; I < 50; ++I) {
        const double X = Stations[S] + (Stations[S + 1] - Stations[S]) * I / 50;
        double Y0, Y1;
        if (!HalfBreadth(Lo, X, Y0) || !HalfBreadth(Hi, X, Y1)) continue;
        if (-Sign * (Y1 - Y0) > Worst) {
          Worst = -Sign * (Y1 - Y0);
          WorstX = X;
          WorstZ = Lo.Value;
        }
      }
    }
  EXPECT_GT(Pairs, 100);
  EXPECT_TRUE(Forefoot);
  // Lofted through their own crossings alone, waterlines crossed by up to 0.14 m (0.0016 of the
  // length; Z 1.25 and 1.5 at X 75.76) and by 0.1 m between Z 1 and 1.25 at X 71.8; held at seven
  // places in each gap they may part from that order only between those places.
  EXPECT_LT(Worst, 1e-4 * L) << "at X " << WorstX << " between Z " << WorstZ << " and the waterline above";
}

} // namespace
