// The loft generator's shipped sample documents, read as a user opens them and generated at
// several draughts, measured with routines of this test alone: the hull's calculation sections
// cut at the draught and integrated into volume and centre against the section area curve, the
// waterline beam from where the sections cross the waterplane, and every section point against
// the outline the form curves draw at that station (a local bound: the widest half-breadth of the
// whole form would let narrow ends swell past their own deck).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hullgen/monohull/AreaIntegral.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNParameter.h"
#include "crossnet/entities/GCNTopologyPoint.h"
#include "foundation/TestSupport.h"
#include "hullgen/monohull/GCNLoftGeneration.h"
#include "hullgen/monohull/MonohullGenerator.h"
#include "hullgen/monohull/SectionOutlineArea.h"
#include "kernel/BSpline.h"
#include "model/GeometryClasses.h"
#include "model/TrackInfo.h"
#include "model/document/GeometryInterface.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The form's outline at station X: the widest half-breadth and the lowest point of the form
// curves where they cross (or lie in) the plane of the station.
struct SsOutline {
  double HalfBreadth = 0, Bottom = 0;
  bool Found = false;
};

SsOutline SsOutlineAt(const std::vector<std::unique_ptr<TPolyline>>& ACurves, double X) {
  SsOutline O;
  const auto Take = [&O](double Y, double Z) {
    if (!O.Found) {
      O.HalfBreadth = std::fabs(Y);
      O.Bottom = Z;
      O.Found = true;
      return;
    }
    O.HalfBreadth = std::max(O.HalfBreadth, std::fabs(Y));
    O.Bottom = std::min(O.Bottom, Z);
  };
  for (const auto& Line : ACurves)
    for (int I = 0; I + 1 < Line->Count(); ++I) {
      const TRPoint &P = *Line->GetPoint(I), &Q = *Line->GetPoint(I + 1);
      if (std::fabs(P.X - X) < 1e-9) Take(P.Y, P.Z);
      if ((P.X - X) * (Q.X - X) < 0) {
        const double T = (X - P.X) / (Q.X - P.X);
        Take(P.Y + T * (Q.Y - P.Y), P.Z + T * (Q.Z - P.Z));
      }
      if (I + 2 == Line->Count() && std::fabs(Q.X - X) < 1e-9) Take(Q.Y, Q.Z);
    }
  return O;
}

// The half-breadth where the section's outline crosses the waterplane (0 when it does not).
double SsWaterlineHalfBreadth(const TPolyline& ASection, double ADraught) {
  double Widest = 0;
  for (int I = 0; I + 1 < ASection.Count(); ++I) {
    const TRPoint &P = *ASection.GetPoint(I), &Q = *ASection.GetPoint(I + 1);
    if ((P.Z - ADraught) * (Q.Z - ADraught) > 0 || P.Z == Q.Z) continue;
    const double T = (ADraught - P.Z) / (Q.Z - P.Z);
    Widest = std::max(Widest, std::fabs(P.Y + T * (Q.Y - P.Y)));
  }
  return Widest;
}

// A sample at a draught and how closely its hull keeps to its curve and its form. The aim is every
// station's area within 1 % of the largest section of the curve, no point outside the outline at
// its station or below its bottom by more than a thousandth of the depth there, and the waterline
// beam within a thousandth of the form's. Where the lofted hull does not reach that yet, the row
// holds the figure it reaches, so that a change that loses more is caught: the sections between
// the generation stations depart from the curve towards the ends (most where the stern and stem
// rise through the draught), and the lines bulge past the outline between the stations.
struct SsCase {
  const char* Document;
  double Draught;
  double Area = 0.01, Outside = 1e-3, Below = 1e-3, Beam = 1e-3;
  bool Flat = false;
};

TEST(ShippedSamples, TheirHullsHoldTheirCurveAndStayInsideTheFormTheyWereDrawnWith) {
  for (const TGeometryClassDescriptor* C : {&GeoCNLoftGenerationClass(), &GeoCNCurveClass(), &GeoCNParameterClass(),
                                            &GeoCNTopologyPointClass()})
    RegisterGeometryClass(*C);
  InstallCNLoftGeneration();
  const SsCase Cases[] = {
      // The calculation sections keep to the outline at their station and to the flat of side and
      // bottom: lofted freely through the lines' crossings they swelled 0.01 m past the flat of side
      // (a waterline beam of 10.02 on the 10 m form at 2.5) and sagged below the keel beside the
      // midship sections and under the forefoot by 0.0017 of the depth. At 1.5 the lines lofted
      // across the stern, which rises through the draught, still cross the section at X 17.75
      // 0.025 m below the stern's profile there.
      {"loftgen.geo", 1.5, 0.048, 1e-3, 0.0047, 1e-3, true},
      // The flat of side starts at X 30 0.13 m outside the deck drawn at X 29.65: a fair hull
      // cannot step out there, and the outline at 29.65 (the deck's) is passed by the side.
      {"loftgen.geo", 2.5, 0.034, 0.0039, 1e-3, 1e-3, true},
      {"loftgen.geo", 4.5, 0.014, 1e-3, 1e-3, 1e-3, true},
      {"loftgen.geo", 5.9, 0.017, 1e-3, 1e-3, 1e-3, true},
      // The closed ship ties its flats and sections by beads on curves drawn by their control
      // points: its flat of side stands out from the midship sections it ties to, and the lines
      // lofted across it leave the outline.
      {"loftgen_closed.geo", 1.5, 0.063, 0.011, 0.033},
      {"loftgen_closed.geo", 2.5, 0.063, 0.0235, 0.055},
      {"loftgen_closed.geo", 4.5, 0.0106, 0.0118},
      // Held in its outline, the yacht's section no longer hangs below its keel at 2; at 4 and
      // 7.5 its buttocks 2 m out run below the sagging keel line of the canoe body between the
      // midship section and the lofted sections beside it, and the sections pass through them.
      {"yacht_loftgen.geo", 2, 0.085, 1e-3, 1e-3},
      {"yacht_loftgen.geo", 4, 0.070, 1e-3, 0.0205},
      {"yacht_loftgen.geo", 7.5, 0.033, 1e-3, 0.0315},
  };
  for (const SsCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Document) + " T " + std::to_string(Case.Draught));
    TConsoleLines Console;
    TGeometryInterface Doc;
    Doc.LoadFromFile(std::string(HULVANE_TEST_DATA) + "/batch/document/" + Case.Document);
    // The samples tie every curve where its host passes: no curve is reported while reading them.
    for (int I = 0; I < Doc.InfoMessages().Count(); ++I) {
      const TObjectInfo& Info = *Doc.InfoMessages().GetObject(I);
      for (int J = 0; J < Info.Count(); ++J)
        EXPECT_EQ(std::string::npos, Info.GetItem(J)->Caption().find("Incorrect Referenced"))
            << Info.Caption() << ": " << Info.GetItem(J)->Caption();
    }
    auto* Entity = dynamic_cast<TGeoCNLoftGeneration*>(Doc.GetObjectByName("CNLoftGeneration1"));
    ASSERT_NE(nullptr, Entity);
    TCNMonohullGenerator& G = Entity->Generator();
    G.SetDesignDraught(Case.Draught);
    G.Update();
    ASSERT_EQ("", G.GenerationError());
    ASSERT_NE(nullptr, G.SectionAreaCurve());

    std::vector<std::unique_ptr<TPolyline>> Form;
    for (int I = 0; I < G.Curves().Count(); ++I)
      if (auto* Curve = dynamic_cast<TCNCurve*>(G.Curves().GetNode(I)))
        if (auto Line = Curve->BSpline().BSpline().ResultLine()) Form.push_back(std::move(Line));
    const TMaxMin Box = G.Curves().Size();
    const double L = Box.MaxX - Box.MinX, T = Case.Draught;

    // Volume and centre of the hull against its curve, unless the generation said it missed.
    const TSectionAreaFunction& Sac = *G.SectionAreaCurve();
    const TAreaIntegral Curve = IntegrateAreas([&](double X) { return Sac.Area(X); }, Sac.MinX(), Sac.MaxX(), 20000);
    const auto Section = [&G](double X) { return G.GenerateSection(X); };
    const TAreaIntegral Hull = IntegrateAreas(
        [&](double X) {
          std::unique_ptr<TPolyline> S = Section(X);
          return S ? ClosedSectionAreaBelow(*S, T) : 0.0;
        },
        Box.MinX, Box.MaxX, 400);
    if (G.GenerationWarning().empty()) {
      EXPECT_NEAR(1, Hull.Volume / Curve.Volume, 0.006) << "hull " << Hull.Volume << " curve " << Curve.Volume;
      EXPECT_NEAR(Curve.Centre, Hull.Centre, 0.0035 * L);
    }

    // Every station: how far its section's area departs from the curve, how far its points lie
    // outside the form's outline there or below its bottom (of the depth at that station), and
    // the waterline beam against the form's.
    double Largest = 0;
    for (int I = 0; I <= 200; ++I) Largest = std::max(Largest, Sac.Area(Sac.MinX() + I * (Sac.MaxX() - Sac.MinX()) / 200));
    double WorstArea = 0, WorstOut = 0, WorstBelow = 0, Bwl = 0, FormBeam = 0, WorstAreaX = 0, WorstOutX = 0;
    for (int I = 1; I < 100; ++I) {
      const double X = Box.MinX + I * L / 100;
      std::unique_ptr<TPolyline> S = Section(X);
      if (!S || S->Count() < 2) continue;
      const double Asked = X < Sac.MinX() || X > Sac.MaxX() ? 0 : Sac.Area(X);
      if (std::fabs(ClosedSectionAreaBelow(*S, T) - Asked) > WorstArea) {
        WorstArea = std::fabs(ClosedSectionAreaBelow(*S, T) - Asked);
        WorstAreaX = X;
      }
      const SsOutline O = SsOutlineAt(Form, X);
      if (!O.Found) continue;
      FormBeam = std::max(FormBeam, 2 * O.HalfBreadth);
      Bwl = std::max(Bwl, 2 * SsWaterlineHalfBreadth(*S, T));
      const double Depth = Box.MaxZ - O.Bottom;
      for (int J = 0; J < S->Count(); ++J) {
        const TRPoint& P = *S->GetPoint(J);
        if (std::fabs(P.Y) - O.HalfBreadth > WorstOut * Depth) {
          WorstOut = (std::fabs(P.Y) - O.HalfBreadth) / Depth;
          WorstOutX = X;
        }
        WorstBelow = std::max(WorstBelow, (O.Bottom - P.Z) / Depth);
      }
    }
    // Where the form holds a flat (both midship sections and the flat of side stand at Y 5 from
    // Z 2 to the deck, and on the flat of bottom at Z 0 out to Y 3), every section between them
    // holds it within a thousandth of the beam.
    if (Case.Flat) {
      double WorstFlat = 0, WorstFlatX = 0;
      for (int I = 1; I < 40; ++I) {
        const double X = 40 + I * 10.0 / 40;
        std::unique_ptr<TPolyline> S = Section(X);
        ASSERT_NE(nullptr, S);
        for (int J = 0; J < S->Count(); ++J) {
          const TRPoint& P = *S->GetPoint(J);
          double Off = 0;
          if (P.Z >= 2 && P.Z < 6 - 1e-6) Off = std::fabs(std::fabs(P.Y) - 5);
          if (std::fabs(P.Y) <= 3 && P.Z < 1) Off = std::max(Off, std::fabs(P.Z));
          if (Off > WorstFlat) {
            WorstFlat = Off;
            WorstFlatX = X;
          }
        }
      }
      EXPECT_LE(WorstFlat, 1e-3 * FormBeam) << "at X " << WorstFlatX;
    }
    EXPECT_LE(WorstArea, Case.Area * Largest) << "at X " << WorstAreaX;
    EXPECT_LE(WorstOut, Case.Outside) << "at X " << WorstOutX;
    EXPECT_LE(WorstBelow, Case.Below);
    EXPECT_LE(Bwl, FormBeam * (1 + Case.Beam));
  }
}

} // namespace
