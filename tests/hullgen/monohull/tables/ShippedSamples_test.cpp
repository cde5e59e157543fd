// The loft generator's shipped sample documents, read as a user opens them and generated at
// several draughts, measured with routines of this test alone: the hull's calculation sections
// cut at the draught and integrated into volume and centre against the section area curve, the
// waterline beam from where the sections cross the waterplane, and every section point against
// the outline the form curves draw at that station (a local bound: the widest half-breadth of the
// whole form would let narrow ends swell past their own deck). A hull whose sections depart from
// the curve by more than a percent of its largest section, or whose volume departs by more than
// half a percent, must say so: its generation warning names the section that departs most, and
// that section, measured here, holds what the warning says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <regex>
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
#include "support/LineFamilies.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The form's outline at station X: the widest half-breadth and the lowest point of the form
// curves where they cross (or lie in) the plane of the station.
struct SsOutline {
  double HalfBreadth = 0, Bottom = 0;
  bool Found = false;
};

// Takes into the outline at station X where the form's segment P-Q crosses the plane of the
// station, or P lies in it (and Q, for the last segment of a curve).
void SsTakeSegment(SsOutline& O, const TRPoint& P, const TRPoint& Q, bool ALast, double X) {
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
  if (std::fabs(P.X - X) < 1e-9) Take(P.Y, P.Z);
  if ((P.X - X) * (Q.X - X) < 0) {
    const double T = (X - P.X) / (Q.X - P.X);
    Take(P.Y + T * (Q.Y - P.Y), P.Z + T * (Q.Z - P.Z));
  }
  if (ALast && std::fabs(Q.X - X) < 1e-9) Take(Q.Y, Q.Z);
}

// The outline at any station: the form's segments filed by the stretch of X each spans, so that a
// station looks only at those that may cross it. The curves must outlive it.
class SsOutlines {
public:
  explicit SsOutlines(const std::vector<std::unique_ptr<TPolyline>>& ACurves) {
    for (const auto& Line : ACurves)
      for (int I = 0; I < Line->Count(); ++I) {
        FMinX = std::min(FMinX, Line->GetPoint(I)->X);
        FMaxX = std::max(FMaxX, Line->GetPoint(I)->X);
      }
    FWidth = std::max(FMaxX - FMinX, 1e-9) / FBins.size();
    for (const auto& Line : ACurves)
      for (int I = 0; I + 1 < Line->Count(); ++I) {
        const TSegment S{Line->GetPoint(I), Line->GetPoint(I + 1), I + 2 == Line->Count()};
        for (int B = Bin(std::min(S.P->X, S.Q->X) - 1e-9); B <= Bin(std::max(S.P->X, S.Q->X) + 1e-9); ++B)
          FBins[B].push_back(S);
      }
  }
  SsOutline At(double X) const {
    SsOutline O;
    for (const TSegment& S : FBins[Bin(X)]) SsTakeSegment(O, *S.P, *S.Q, S.Last, X);
    return O;
  }

private:
  struct TSegment {
    const TRPoint *P, *Q;
    bool Last;
  };
  int Bin(double X) const {
    return std::clamp(static_cast<int>(std::floor((X - FMinX) / FWidth)), 0, static_cast<int>(FBins.size()) - 1);
  }
  std::vector<std::vector<TSegment>> FBins = std::vector<std::vector<TSegment>>(4096);
  double FMinX = std::numeric_limits<double>::max(), FMaxX = std::numeric_limits<double>::lowest(), FWidth = 1;
};

// A form curve drawn finely enough to measure against: its display polyline with ten chords
// for each of its own. Where a stem curves hard (the yacht's top, 5 m of rake over 5 m of rise)
// the display chords lie up to 2 mm inside the curve, which is a thousandth of the depth left
// below the deck there; the finer chords lie within a hundredth of that.
std::unique_ptr<TPolyline> SsFineLine(TBSpline& ACurve) {
  std::unique_ptr<TPolyline> Coarse = ACurve.ResultLine();
  if (ACurve.Order() < 2 || ACurve.Count() < ACurve.Order()) return Coarse; // drawn as its polygon
  auto Fine = std::make_unique<TPolyline>();
  for (int I = 0; I < Coarse->Count(); ++I) {
    const TRPoint& P = *Coarse->GetPoint(I);
    Fine->Add(P.X, P.Y, P.Z);
    if (I + 1 == Coarse->Count()) continue;
    const double T0 = P.T, T1 = Coarse->GetPoint(I + 1)->T;
    for (int K = 1; K < 10 && T1 > T0; ++K) {
      const std::unique_ptr<TRPoint> Q = ACurve.Ft(T0 + (T1 - T0) * K / 10);
      Fine->Add(Q->X, Q->Y, Q->Z);
    }
  }
  return Fine;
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
// beam within a thousandth of the form's; the same bound holds the lofted lines themselves, from
// the keel up to the deck (Lines). Where the lofted hull does not reach that yet, the row
// holds the figure it reaches, so that a change that loses more is caught, and the generation
// must have warned of an area beyond 1 %: where the stern and stem rise through the draught the
// form holds less than the curve asks at the stations beside them, and the lines bulge past the
// outline between the stations. The rows of a document come in order of draught from the draught
// it is stored with, which its loading generates.
struct SsCase {
  double Draught;
  double Area = 0.01, Outside = 1e-3, Below = 1e-3, Beam = 1e-3;
  bool Flat = false;
  double Lines = 1e-3;
};

// The generator's lofted lines of one family (its sections, buttocks or waterlines), each drawn as
// the polylines of its segments.
std::vector<TFamilyLine> SsLoftedFamily(TCNLoftCurves& AList) {
  std::vector<TFamilyLine> Family;
  for (int I = 0; I < AList.Count(); ++I) {
    const TCNLoftCurve& Loft = *AList.GetCurve(I);
    TFamilyLine Line{Loft.LoftPlane().Offset, {}};
    for (int K = 0; K < Loft.Count(); ++K)
      if (std::unique_ptr<TPolyline> Segment = Loft.GetSegment(K)->Curve().ResultLine())
        Line.Lines.push_back(std::move(Segment));
    if (!Line.Lines.empty()) Family.push_back(std::move(Line));
  }
  return Family;
}

void RegisterSampleClasses() {
  for (const TGeometryClassDescriptor* C : {&GeoCNLoftGenerationClass(), &GeoCNCurveClass(), &GeoCNParameterClass(),
                                            &GeoCNTopologyPointClass()})
    RegisterGeometryClass(*C);
  InstallCNLoftGeneration();
}

// The sample document read into ADoc, and its loft generation (nullptr when it has none).
TGeoCNLoftGeneration* SsLoadSample(TGeometryInterface& ADoc, const char* ADocument) {
  RegisterSampleClasses();
  std::string Path = HULVANE_TEST_DATA;
  Path.append("/batch/document/").append(ADocument);
  ADoc.LoadFromFile(Path);
  return dynamic_cast<TGeoCNLoftGeneration*>(ADoc.GetObjectByName("CNLoftGeneration1"));
}

void CheckSample(const char* ADocument, std::initializer_list<SsCase> ACases) {
  TConsoleLines Console;
  TGeometryInterface Doc;
  TGeoCNLoftGeneration* Entity = SsLoadSample(Doc, ADocument);
  // The samples tie every curve where its host passes: no curve is reported while reading them.
  for (int I = 0; I < Doc.InfoMessages().Count(); ++I) {
    const TObjectInfo& Info = *Doc.InfoMessages().GetObject(I);
    for (int J = 0; J < Info.Count(); ++J)
      EXPECT_EQ(std::string::npos, Info.GetItem(J)->Caption().find("Incorrect Referenced"))
          << Info.Caption() << ": " << Info.GetItem(J)->Caption();
  }
  ASSERT_NE(nullptr, Entity);
  // The stations a generation adds between the user's are its own: the document keeps the user's.
  const std::vector<double> Stations = Entity->Generator().GenerationSectionIntersects().Values();
  for (const SsCase& Case : ACases) {
    SCOPED_TRACE(std::string(ADocument) + " T " + std::to_string(Case.Draught));
    TCNMonohullGenerator& G = Entity->Generator();
    G.SetDesignDraught(Case.Draught);
    G.Update();
    ASSERT_EQ("", G.GenerationError());
    ASSERT_NE(nullptr, G.SectionAreaCurve());
    EXPECT_EQ(Stations, G.GenerationSectionIntersects().Values());

    std::vector<std::unique_ptr<TPolyline>> Form, Midships;
    for (int I = 0; I < G.Curves().Count(); ++I)
      if (auto* Curve = dynamic_cast<TCNCurve*>(G.Curves().GetNode(I))) {
        Form.push_back(SsFineLine(Curve->BSpline().BSpline()));
        if (Curve->Name().rfind("Midship", 0) == 0) Midships.push_back(SsFineLine(Curve->BSpline().BSpline()));
      }
    const SsOutlines Outlines(Form);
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
      EXPECT_NEAR(1, Hull.Volume / Curve.Volume, 0.005) << "hull " << Hull.Volume << " curve " << Curve.Volume;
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
      // Over the curve's span: an immersed transom raked aft of the waterline's end carries the
      // hull on past the curve, which says nothing there.
      const double Held = ClosedSectionAreaBelow(*S, T);
      if (X > Sac.MinX() && X < Sac.MaxX() && std::fabs(Held - Sac.Area(X)) > WorstArea) {
        WorstArea = std::fabs(Held - Sac.Area(X));
        WorstAreaX = X;
      }
      const SsOutline O = Outlines.At(X);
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
    // A hull that departs from its curve says so, naming the section that departs most: measured
    // here, that section holds what the warning says, and no station here departs further.
    const std::string& Warning = G.GenerationWarning();
    if (WorstArea > 0.01 * Largest) {
      EXPECT_NE(std::string::npos, Warning.find("section at X")) << Warning;
    }
    // A row held to the aim is a hull generated without a warning (and so held to the curve's
    // volume and centre above).
    if (Case.Area <= 0.01) {
      EXPECT_EQ("", Warning);
    }
    std::smatch M;
    if (std::regex_search(Warning, M,
                          std::regex(R"(section at X (-?[\d.]+) holds (-?[\d.]+) where the (?:section area )?curve asks )"
                                     R"((-?[\d.]+) \(([-+][\d.]+) % of the largest section, ([\d.]+)\))"))) {
      const double X = std::stod(M[1]), Holds = std::stod(M[2]), Asks = std::stod(M[3]);
      const double Percent = std::stod(M[4]), Named = std::stod(M[5]);
      std::unique_ptr<TPolyline> S = Section(X);
      ASSERT_NE(nullptr, S);
      EXPECT_NEAR(Holds, ClosedSectionAreaBelow(*S, T), 1e-3 * Largest);
      EXPECT_NEAR(Asks, Sac.Area(X), 1e-3 * Largest);
      EXPECT_NEAR(Largest, Named, 1e-3 * Largest);
      // The warning prints the areas to a thousandth and the share to a hundredth of a percent.
      EXPECT_NEAR(Percent, 100 * (Holds - Asks) / Largest, 0.005 + 100 * 1e-3 / Largest);
      EXPECT_GT(std::fabs(Percent), 1.0);
      EXPECT_LE(WorstArea / Largest, std::fabs(Percent) / 100 + 1e-3) << "at X " << WorstAreaX;
    }
    // The lofted lines themselves, from the keel up to the deck (the calculation sections above
    // are cut below the waterline only): every point of the sections, waterlines and buttocks
    // against the outline at its own station, outside it or below its bottom, of the depth there.
    double WorstLine = 0, WorstLineX = 0, WorstLineZ = 0;
    for (TCNLoftCurves* List : {&G.SectionList(), &G.WaterlineList(), &G.ButtockList()})
      for (const TFamilyLine& Lofted : SsLoftedFamily(*List))
        for (const auto& Line : Lofted.Lines)
          for (int J = 0; J < Line->Count(); ++J) {
            const TRPoint& P = *Line->GetPoint(J);
            const SsOutline O = Outlines.At(P.X);
            if (!O.Found) continue;
            const double Off = std::max(std::fabs(P.Y) - O.HalfBreadth, O.Bottom - P.Z) / (Box.MaxZ - O.Bottom);
            if (Off > WorstLine) {
              WorstLine = Off;
              WorstLineX = P.X;
              WorstLineZ = P.Z;
            }
          }
    EXPECT_LE(WorstLine, Case.Lines) << "at X " << WorstLineX << " Z " << WorstLineZ;
    // A lofted section in the plane of a drawn midship section lies on it, from the keel to the
    // deck: the hull passes through the section the user drew there.
    for (const auto& Midship : Midships) {
      const double X = Midship->GetPoint(0)->X;
      // Every sample lofts a section at its midship sections' stations.
      bool Lofted = false;
      for (const TFamilyLine& Section : SsLoftedFamily(G.SectionList())) {
        if (std::fabs(Section.Value - X) > 1e-6 * L) continue;
        Lofted = true;
        double Worst = 0, WorstY = 0, WorstZ = 0;
        for (const auto& Line : Section.Lines)
          for (int J = 0; J < Line->Count(); ++J) {
            const TRPoint& P = *Line->GetPoint(J);
            double Nearest = std::numeric_limits<double>::max();
            for (int K = 0; K + 1 < Midship->Count(); ++K) {
              const TRPoint& A = *Midship->GetPoint(K);
              const TRPoint& B = *Midship->GetPoint(K + 1);
              const double DY = B.Y - A.Y, DZ = B.Z - A.Z, Span = DY * DY + DZ * DZ;
              const double U = Span > 0 ? std::clamp(((P.Y - A.Y) * DY + (P.Z - A.Z) * DZ) / Span, 0.0, 1.0) : 0;
              Nearest = std::min(Nearest, std::hypot(P.Y - A.Y - U * DY, P.Z - A.Z - U * DZ));
            }
            if (Nearest > Worst) {
              Worst = Nearest;
              WorstY = P.Y;
              WorstZ = P.Z;
            }
          }
        EXPECT_LE(Worst, 1e-4 * (Box.MaxZ - Box.MinZ)) << "section at X " << X << ", Y " << WorstY << " Z " << WorstZ;
      }
      EXPECT_TRUE(Lofted) << "no section lofted at the midship section's X " << X;
    }
    EXPECT_LE(WorstOut, Case.Outside) << "at X " << WorstOutX;
    EXPECT_LE(WorstBelow, Case.Below);
    EXPECT_LE(Bwl, FormBeam * (1 + Case.Beam));
  }
}

// The small ship (Cp 0.62): at its design draught of 2.5 its sections sagged 3.3 % of the largest
// below the curve between the stations at X 58.6 and 67.2, and nothing was said; later the warning
// named it. The section drawn at X 60 was lofted below the lowest waterline from the keel alone and
// stood 0.2 m above the flat bottom its neighbouring stations held; the buttocks through it lifted
// the bottom forward of it (4.7 % at 1.5, 1.4 % at 4.5). By the stem, which rises through the
// draught, the sections fell 1.3 % of the largest below the curve at 2.5 (0.32 held at X 82.7 where
// it asked 0.63: the section there holds about as much as a triangle, which grows with the square
// of the distance from the stem while the curve fell straight to it); the curve that meets the base
// line tangentially there, its run and entrance keeping their volumes, and a station added between
// X 67.2 and 75.8 keep the hull within 0.7 %.
// Its flat of side once ended at Y 5 (X 30 and 60) where the deck was 4.87 and 4.6 wide, so the side
// had to step out past the deck at the flat's ends, and every fair hull through those curves stood
// outside the outline there (its waterlines 0.021 of the depth at X 61.5 at 2.5, 0.039 at 1.5). The
// deck now runs straight at Y 5 from X 28 to 62, past both ends of the flat, and its stations at
// X 20 and 70 are fuller: the lines keep within the outline at every draught.
TEST(ShippedSamples, TheSmallShipHoldsItsCurveOrSaysWhereItDoesNot) {
  CheckSample("loftgen.geo", {
      {2.5, 0.01, 1e-3, 1e-3, 1e-3, true},
      // At 1.5 the stern and the stem rise through the draught: the curve asked the sections by the
      // stern for more than the form holds (4.2 % of the largest at X 14.35), and the lines lofted
      // across the stern crossed the section at X 17.75 0.025 m below its profile. Made to meet the
      // base line tangentially there, with the lines held above the keel and four stations added,
      // the curve left the hull 1.21 % of the largest section short of it (at X 67.9); two more
      // stations, the last 1 m from its neighbours by the forward end of the flat of side, keep it
      // within 0.9 %. With its flat of bottom run on to the stem, the section drawn at X 60 turned
      // its bilge from the flat's edge straight up to the lowest waterline, and the hull beside it
      // fell 1.39 % of the largest section short of the curve (X 59.9), until it followed its
      // stations above the flat's edge as it did above the keel. With the flat of side run aft to
      // the deck, the sections just aft of the middle body, where the stern profile leaves the base
      // line, held less than the curve asks (1.08 % of the largest at X 37.3): the station at 36.95
      // sagged below its raised foot, and held there it reached 13.05 of the 13.12 asked of it.
      // Held above its foot as it is generated, it holds its area, and so does the hull.
      {1.5, 0.01, 1e-3, 1e-3, 1e-3, true},
      // Below 1.5 the sections generated at the stations by the stem were shaped to their area
      // below the waterline alone and swelled past the deck above it (0.07 m at X 72.1 at 1.0), and
      // the lines lofted through and between them followed: the waterlines and buttocks stood up to
      // 0.023 of the depth outside the outline at 1.0 and 0.008 at 1.3. Held within the outline
      // above the draught and between the stations, they keep within the thousandth at 1.3; at 1.0
      // the top waterline still bowed out 0.0023 of the depth between the stations at X 72.1 and
      // 76.5, as holding it to the deck's slope at X 64.7 would have turned its span aft of there
      // out past the flat of side; now it keeps within it too. At both the sections beside the
      // middle body held less than the curve asks (1.98 % of the largest at 1.0 and 1.31 % at 1.3)
      // until the station beside it was held above its raised foot (see 1.5).
      {1.3, 0.01, 1e-3, 1e-3, 1e-3},
      {1.0},
      {4.5, 0.01, 1e-3, 1e-3, 1e-3, true},
      // At 5.9 the lines lofted between the stations at X 60.0, 69.9 and 79.9 swelled 1.6 % of the
      // largest section past the curve by the stem and fell 1.1 % short aft of it: the waterlines
      // left the stem at the angle its network gives them and held their breadth far past the
      // chord to the next station. Stations added half way between them keep the hull on its curve.
      {5.9, 0.01, 1e-3, 1e-3, 1e-3, true},
  });
}
// The same form with twenty generation stations and four times the lines. A station added half
// way between the last two brought the sections by the stem at 2.5 within 0.93 %, but its section
// has a little tumblehome above its raised foot, and the waterlines by the forefoot were no longer
// held in order: a buttock crossed a waterline's plane 0.11 m from the waterline (see below), so
// the station is not kept. At 2.5 the sections by the stem fell 1.3 % of the largest short of the
// curve; a curve meeting the base line tangentially there took the area they could not hold into a
// fuller run, whose shoulder stood 0.0108 of the depth outside the outline, and was not kept. Made
// so with the run and the entrance keeping their volumes, the entrance's own sections hold it and
// the hull keeps within 1 %. At 1.5 the stations by the stern, which rises through the draught,
// held less than the curve asked (0.61 of 0.89 at X 12.5) while a tangential curve that followed
// within 1 % stood further outside the outline by the flat of side's free end and was refused; with
// the deck past the flat's ends the hull follows its curve there too.
TEST(ShippedSamples, TheFineSmallShipHoldsItsCurveOrSaysWhereItDoesNot) {
  CheckSample("loftgen_fine.geo", {
      {2.5, 0.01, 1e-3, 1e-3, 1e-3, true},
      {1.5, 0.01, 1e-3, 1e-3, 1e-3, true},
      // At 1.0 its lines stood 0.017 of the depth outside the outline by the stem (see the small
      // ship); now they keep within it, and its sections amidships, which held 2.2 % of the largest
      // less than the curve asks, follow it since its stations there are held above their raised
      // feet (see the small ship at 1.5).
      {1.0},
      {4.5, 0.01, 1e-3, 1e-3, 1e-3, true},
      // At 5.7 its waterline at 1.5 m, which runs into the rising stem short of the station at
      // X 81.75, swelled past the one above it between the stations: the section lofted at X 80
      // turned a lobe out and back in across the two, and the buttock at 0.5 m through it ran under
      // the stem's profile (0.030 of the depth at X 83.5, the calculation sections 0.031). Held in
      // order with the lines above it up to its end, the lines keep above the keel.
      {5.7, 0.01, 1e-3, 1e-3, 1e-3, true},
  });
}

// The fine small ship's lofted sections, buttocks and waterlines at 2.5 cross each other where a
// lines plan needs them to, within a thousandth of the length: by its sharp forefoot the
// waterlines run close together and a generation that lets one of them pinch in between its
// neighbours leaves the buttocks nothing to pass through.
TEST(ShippedSamples, TheFineSmallShipsLinesCrossEachOtherWhereTheyShould) {
  TConsoleLines Console;
  TGeometryInterface Doc;
  TGeoCNLoftGeneration* Entity = SsLoadSample(Doc, "loftgen_fine.geo");
  ASSERT_NE(nullptr, Entity);
  TCNMonohullGenerator& G = Entity->Generator();
  G.SetDesignDraught(2.5);
  G.Update();
  ASSERT_EQ("", G.GenerationError());
  std::vector<TFamilyLine> Families[3]{SsLoftedFamily(G.SectionList()), SsLoftedFamily(G.ButtockList()),
                                       SsLoftedFamily(G.WaterlineList())};
  ASSERT_GE(Families[1].size(), 15u);
  ASSERT_GE(Families[2].size(), 8u);
  const TMaxMin Box = G.Curves().Size();
  const double L = Box.MaxX - Box.MinX;
  std::string Where;
  EXPECT_LT(FamiliesCrossingMismatch(Families, &Where), 1e-3 * L) << Where;
}

// The small ship's and the fine small ship's flats run from end to end between curves of the
// network: the flat of bottom from the aft midship section's bottom (aft of which the stern
// profile rises off the base line) to the stem at X 70, where the keel still lies on the base line,
// and the flat of side from the deck at X 28 to the deck at X 62, where the deck stands at Y 5.
// Their ends once lay free, at Y 1 (X 30 and 65) inside the bottom and at Z 3 (X 30 and 60) inside
// the side, where no curve met them: the network kept only their runs between the midship
// sections, and the hull left them beyond those. Forward, it stood 0.22 m above the fine ship's
// flat of bottom at 2.5 (X 64.8), and 0.41 m off it (X 62.8) and 0.55 m inside its flat of side
// (X 60) at 5.5; the small ship's stood 0.30 m off the one and 0.48 m off the other at 4.5. Aft, the
// small ship's side lay 0.65 m inside its flat of side at 4.5 and 0.95 m at 5.5 (X 30), and the flat
// of bottom drawn at Z 0 aft of the midship section lay under a keel already rising off it. Every
// point of both now lies on the hull within a thousandth of the beam, and the bottom inboard of the
// one and the side above the other are flat. At 2 the waterplane runs along the flat of side's
// straight run at Z 2, which it leaves where the flat begins to rise just forward of the midship
// section; the generation failed there until that end was taken as the middle body's.
// The closed ship's flat of side runs in its own plane from the deck at X 28 to the deck at X 61
// (see below): every point of it lies on the hull too. Its side above the flat is not a plane of
// Y 5, and its flat of bottom ends free.
TEST(ShippedSamples, TheShipsHoldTheirFlatsFromEndToEnd) {
  struct TFlats {
    const char* Document;
    double BottomFrom, BottomTo, SideFrom, SideTo;
    bool Flat;
    std::vector<double> Draughts;
  };
  const TFlats Ships[]{{"loftgen.geo", 40, 70, 28, 62, true, {1.0, 2.0, 2.5, 4.5, 5.5}},
                       {"loftgen_fine.geo", 40, 70, 28, 62, true, {1.0, 2.0, 2.5, 4.5, 5.5}},
                       {"loftgen_closed.geo", 0, 0, 28, 60.89, false, {1.0, 2.5, 4.5, 5.5}}};
  for (const TFlats& Ship : Ships) {
    const char* Document = Ship.Document;
    SCOPED_TRACE(Document);
    TConsoleLines Console;
    TGeometryInterface Doc;
    TGeoCNLoftGeneration* Entity = SsLoadSample(Doc, Document);
    ASSERT_NE(nullptr, Entity);
    TCNMonohullGenerator& G = Entity->Generator();
    std::unique_ptr<TPolyline> Bottom, Side;
    for (int I = 0; I < G.Curves().Count(); ++I)
      if (auto* Curve = dynamic_cast<TCNCurve*>(G.Curves().GetNode(I))) {
        if (Curve->Name() == "FlatOfBottom") Bottom = SsFineLine(Curve->BSpline().BSpline());
        if (Curve->Name() == "FlatOfSide") Side = SsFineLine(Curve->BSpline().BSpline());
      }
    ASSERT_TRUE(Bottom && Side);
    const double HalfBeam = 5, Tolerance = 1e-3 * 2 * HalfBeam, Deck = G.Curves().Size().MaxZ;
    // How far the points of a flat between its ends (a quarter of a metre apart along the length)
    // lie from the hull's section at their stations, and how far the section strays off the flat's
    // plane on the flat's side of it.
    const auto Measure = [&](const TPolyline& AFlat, double AStart, double AEnd, bool ABottom, double& AOff,
                             double& AFlatOff) {
      double Last = -std::numeric_limits<double>::max();
      for (int I = 0; I < AFlat.Count(); ++I) {
        const TRPoint& P = *AFlat.GetPoint(I);
        if (P.X <= AStart + 1e-6 || P.X >= AEnd - 1e-6 || std::fabs(P.X - Last) < 0.25) continue;
        Last = P.X;
        std::vector<std::unique_ptr<TPolyline>> Cut;
        Cut.push_back(G.GenerateSection(P.X));
        ASSERT_NE(nullptr, Cut.front());
        AOff = std::max(AOff, DistanceToLines({P.X, P.Y, P.Z}, Cut));
        for (int J = 0; J < Cut.front()->Count(); ++J) {
          const TRPoint& Q = *Cut.front()->GetPoint(J);
          if (ABottom && std::fabs(Q.Y) < P.Y) AFlatOff = std::max(AFlatOff, std::fabs(Q.Z));
          if (!ABottom && Q.Z > P.Z && Q.Z < Deck - 1e-6)
            AFlatOff = std::max(AFlatOff, std::fabs(std::fabs(Q.Y) - HalfBeam));
        }
      }
    };
    for (const double T : Ship.Draughts) {
      SCOPED_TRACE("T " + std::to_string(T));
      G.SetDesignDraught(T);
      G.Update();
      ASSERT_EQ("", G.GenerationError());
      double BottomOff = 0, BottomFlat = 0, SideOff = 0, SideFlat = 0;
      if (Ship.BottomTo > Ship.BottomFrom)
        Measure(*Bottom, Ship.BottomFrom, Ship.BottomTo, true, BottomOff, BottomFlat);
      Measure(*Side, Ship.SideFrom, Ship.SideTo, false, SideOff, SideFlat);
      EXPECT_LE(BottomOff, Tolerance);
      EXPECT_LE(SideOff, Tolerance);
      if (Ship.Flat) {
        EXPECT_LE(BottomFlat, Tolerance);
        EXPECT_LE(SideFlat, Tolerance);
      }
    }
  }
}

// The closed ship ties its flats and sections by beads on curves drawn by their control points. Its
// flats' free ends once kept the places they had in the small ship, whose curves pass through their
// points: the flat of side ended at Y 5 where the deck drawn by its control points was 4.79 (X 30)
// and 4.44 (X 60) wide, and the flat of bottom at Z 0 where the stern and stem stand at 0.33 (X 30)
// and 0.28 (X 65). The lines lofted towards those ends left the outline (0.044 of the depth at 2.5,
// 0.084 at 1.5), and the middle body between the flats' beads, which bulged between the two midship
// sections, held 1.8 % more than they do. The deck now reaches Y 5 from X 23 to 65, and each flat
// runs straight between its beads. The flat of side runs on in its own plane up to the deck at X 28
// and 61 (while its ends lay free at Z 3 the network kept only its run between the midship
// sections, and the hull stood up to 0.52 m off it at 5.5). The flat of bottom's plane rises
// inboard from its beads and meets the keel only where the stern and the stem have risen 0.54 m, so
// its ends stay free, inside the bottom and above the keel. Its buttocks hung up to 0.3 m below the
// rising stem (X 77) until the lines were held above the keel line. At 4.5 a curve that meets the
// base line tangentially by the stem brings its sections within 1 % of the largest. At 2.5 and 3.0
// its station at X 36.5, beside the middle body, was held to 0.9 of its frame where the curve asks
// a little more, and the sections by the stern (X 18.9) and between that station and the middle
// body fell short of the curve (1.6 and 1.5 % of the largest); asked what the curve asks there, the
// hull follows its curve. At 1.5 the sections by the stern, which rises through the draught, held
// less than the curve asks (1.2 % of the largest at X 16.1 with stations added 1 m apart there).
// With its stations there held above their raised feet they hold their areas, but the one at
// X 32.6 is asked no more than 0.9 of its frame, where the curve asks 0.914, and the hull between
// it and the stern falls 1.5 % of the largest short (X 32.2); it says so. At 1.5 and 1.8 its buttocks lay below the stern's profile (0.0014 of the depth at X 18.4
// at 1.5; at 1.8 0.0025 at X 27.4, where the calculation sections stood 0.0039 below it), running
// on their chords between stations where they stand on a profile that bulges above them; they now
// follow its slope there.
TEST(ShippedSamples, TheClosedSmallShipHoldsItsCurveOrSaysWhereItDoesNot) {
  CheckSample("loftgen_closed.geo", {
      {2.5},
      {3.0},
      // At 1.9 its sections where the flat of bottom begins (X 30.5) held 4.4 % of the largest
      // less than the curve asks; with the stations held above their feet 1.2 % (X 31.4), and at
      // 1.5 1.5 % (X 32.2), and the generation said so. With its design waterline passing through
      // sections made to the curve towards the stern as well, the hull keeps within 1 % at both.
      // (At 1.8 no hull held the curve's centre while the stations by the stern sagged below their
      // feet.)
      {1.5},
      {1.9},
      // At 1.0 its lines, 0.0046 of the depth outside the outline by the stem before they were held
      // within it above the draught and 0.0018 before the holds between the stations were shortened
      // where they turned a line back (see the small ship), keep within the thousandth. With the flat
      // of side run up to the deck its sections where the flat of bottom begins held a little more
      // than the curve asks (1.05 % of the largest at X 30.0 by the generation's own finer cuts), and
      // it said so; fitted with every station's stretch held to the curve as well, it keeps within
      // 1 %.
      {1.0},
      {4.5},
      // A centimetre below its deck: at 5.999 its lines stood 0.011 of the depth outside the deck by
      // the flat of side's end, and the generator now lofts no hull so close to the deck. Since the
      // flat of side rises to the deck at X 61, the sections by the stem held less than the curve
      // asks (1.4 % of the largest at X 77.4), and it said so: a station added at X 75.0 left the
      // hull further off its curve, and the search stopped there. Two more, at 65.0 and 72.5, bring
      // it closer than before, and with two more it follows its curve within 0.9 %.
      {5.99},
      // At 2.2 its sections aft of the middle body held 1.76 % of the largest more than the curve
      // asks (X 25.4), and it said so: the station that brought them closer (X 26.9) carried its
      // buttock at Y 2 0.0014 of the depth below the stern's profile at X 27.95, and was refused.
      // Held to the profile's slope there, the buttock keeps above it and the hull within 1 %.
      {2.2},
      // At 1.3 its sections swelled 1.94 % of the largest past the curve aft of its station at
      // X 19.7 (X 18.9) and sagged 1.8 % forward of it, and it said so: the station added aft of it
      // left the hull further off, and the search stopped there. Fitted with every station's stretch
      // held to the curve as well, the hull departs most forward of the station, and four stations
      // added there and aft of it keep it within 1 %.
      {1.3},
      // At 2.35 its sections beside the middle body hold 1.4 % of the largest less than the curve
      // asks (X 31.4), and it says so. Its hull was once made again after it had been measured with
      // its shoulder's stations held to a fair section's fill, where the measured hull had asked them
      // all the curve asks: it departed 2.4 % (X 33.9), and not where the warning said.
      {2.35, 0.015},
  });
}

// The yacht's keel line, drawn through its points, sags to Z -0.73 forward of the midship section
// at Z 0. Its generation sections there were held above the lowest of the curves' points (Z 0)
// and stood up to 0.7 m off the keel, while the lofted sections beside them reached it: the
// buttocks zig-zagged between the two and ran 0.13 m below the keel (2 % of the depth at 4, 3 % at
// 7.5), and the sections passed through them. Aft, where the keel rises, the buttocks sagged under
// it between the sections. At 2 and 4 its curve meets the base line
// tangentially at the ends of the canoe body and asks less of the end sections (they departed
// 5.9 % and 6.8 % of the largest from it before); stations added between those the sections
// depart between brought them within 1.7 % and 2.3 % (1.9 % and 3.5 % without). The lines lofted
// between the first two stations by the stem (at 2) and the stern (at 4) still held less than the
// curve asked there, 2.0 % and 3.5 % of the largest section at X 82.6 and 15.7: a curve made to
// pass through what the hull held there keeps the yacht at 2 within 1 % (0.94 %, at X 56.3). At 4
// the lines lofted between the stern's stations, 3 m apart, still lagged the curve by 1.43 % (at
// X 19.1) until a station could be added half way between them: then within 0.73 %. At 7.5 the
// transom, its top aft and its foot forward (X 8 against the waterline's end at 7.1), is immersed:
// the sections between cut it and hold none of its area at the waterline's end, where the curve
// asked for all of it (the hull held 5.95 at X 7.24 where the curve asked 18.58, 12.5 % of the
// largest section); the curve now starts at the foot. Its lines keep to the outline at every
// draught (measured against its display chords, the top waterline's end on the stem's top had
// seemed 0.0019 of the depth outside it). Its sides stand upright at Y 8 from Z 4.5 up to the deck
// at the midship section, and the deck narrows forward of it: at 7 its design waterline, leaving
// the midship section along the length, stood 0.0032 of the depth (0.026 m) outside the deck at
// X 55; it leaves along the outline now. At 7.98 a generation station fell at X 94.982, 0.018 from
// the lofted section at 95, which took the station's section as its own: on the rising stem its
// foot stood 9 mm below the stem at 95 (0.0026 of the depth there) and its top 5 mm outside the
// narrowing deck. It is taken to the foot and breadth at 95 now.
TEST(ShippedSamples, TheYachtHoldsItsCurveOrSaysWhereItDoesNot) {
  CheckSample("yacht_loftgen.geo", {
      {4},
      {2},
      {7.5},
      {7},
      {7.98},
      // At 3.9 its waterline at Z 3 grazed the flat bottom of its station at X 14.53 (Z 2.996) and
      // swung 7 mm under the stern's profile (0.0016 of the depth there), while that station's
      // bilge sagged below its raised foot and was held there afterwards.
      {3.9},
      // At 4.9 its hull came to depart most aft of its first station, between it and the curve's
      // end, where no station was added, and it fell 2.8 % of the largest section short of the
      // curve (X 16.3); a station added there keeps it within 1 %.
      {4.9},
      // At 4.8 the hull whose curve meets the base line tangentially at the ends of the canoe body
      // and keeps the run's volume came closest to the curve, though not within 1 % (1.7 times the
      // tolerance), and the one that lets the run's volume go did worse than the first hull: the
      // generation went back to the first hull, whose sections by the stem fell 3.0 % of the
      // largest short of the curve even with stations added (X 92.6). Kept, the closer hull held
      // its sections within 1.7 % (X 19.1); with its design waterline passing through sections
      // made to the curve towards the ends as well, within 1 %.
      {4.8},
      // At 2.5 its section lofted at the midship section's X 50 went through the drawn curve's
      // crossings and, below the lowest (1.06 m out), a station's shape: it stood 0.06 m above the
      // drawn curve 2 m out, the buttocks stepped between the two, and the hull beside it held 1.9 %
      // of the largest section less than the curve asks (X 49.9).
      {2.5},
      // At 1 m its lines lofted between the stations by its fine ends keep within the deck's
      // half-breadth only by being held to it span by span: left free, they stood 0.0028 of the
      // depth outside it. Its keel, drawn through its points, sags below them forward of the
      // midship section, and its sections there held 1.9 % of the largest less than the curve
      // asks (X 40.5): the station that brought them closer was refused, its lines crossing
      // 0.0006 of the length apart. With it, and three more, they keep within 1 %; at 1.1 with
      // eight stations added (1.4 % with six, X 40.5).
      {1},
      {1.1},
      // At 1.3 its sections swelled 2.0 % of the largest past the curve between its stations at
      // X 53.4 and 58.6, where the middle body ends, and it said so: a station added half way
      // between them left the hull further off its curve (2.36 times the tolerance), and the search
      // stopped there. The next station, at 54.7, and four more keep it within 1 %.
      {1.3},
  });
}

} // namespace
