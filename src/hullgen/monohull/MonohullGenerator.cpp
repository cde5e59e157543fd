#include "hullgen/monohull/MonohullGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetSegments.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNCrossBoundaryTangent.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"
#include "hullgen/monohull/CurveManifold.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "hullgen/monohull/SectionAreaGenerator.h"
#include "hullgen/monohull/VolkerSectionArea.h"
#include "hullgen/monohull/WaterlineGenerator.h"
#include "kernel/BSpline.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/SectionPolylines.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

std::string MhgBlockLine(std::istream& F, const char* AContext) {
  std::string Line;
  if (!ReadBlockLine(F, Line)) throw EReadError(std::string(AContext) + " - Unexpected end of file");
  return Line;
}

const char* MhgFlag(bool AValue) { return AValue ? "TRUE" : "FALSE"; }

// The stations of one axis: the multiples of the spacing strictly inside [AMin, AMax] by 1e-4.
void MhgDefaultStations(TCNLoftIntersections& AList, double AMin, double AMax, double ASpacing) {
  AList.Clear();
  if (!std::isfinite(AMin) || !std::isfinite(AMax) || AMax < AMin) return;
  double First = static_cast<double>(RoundHalfEven(AMin / ASpacing));
  if (AMin + 1e-4 >= ASpacing * First) First += 1;
  double Last = static_cast<double>(RoundHalfEven(AMax / ASpacing));
  if (!(AMax - 1e-4 > ASpacing * Last)) Last -= 1;
  if (Last < First) return;
  if (Last - First >= CNMaxLoftStations) return;
  for (double K = First; K <= Last; K += 1) AList.Add(ASpacing * K);
}

// Drops the points that lie on manifold edges that carry no network curve (waterline edges and
// edges made by face subdivision).
void MhgDropCurvelessEdgePoints(TCNIntersectionPoints& APoints) {
  for (int I = APoints.Count() - 1; I >= 0; --I) {
    auto* Edge = dynamic_cast<TCNEdge*>(APoints.GetPoint(I)->FEdge);
    if (Edge != nullptr && Edge->CNCurve() == nullptr) APoints.Delete(I);
  }
}

// The box of the form curves as they run: a curve may swing a little past the points it passes
// through (the deck between two midship sections), and the lines lofted across it follow it.
TMaxMin MhgFormBox(TCNCurveReferences& ACurves) {
  TMaxMin Box = ACurves.Size();
  for (int I = 0; I < ACurves.Count(); ++I)
    if (TCNCurve* Curve = ACurves.GetCurve(I))
      if (const std::unique_ptr<TPolyline> Line = Curve->BSpline().BSpline().ResultLine())
        for (int J = 0; J < Line->Count(); ++J) Box.Add(*Line->GetPoint(J));
  return Box;
}

// The keel line the form draws: at stations along its length, the lowest point of the form curves
// where they cross the station's plane (the keel, stem and stern profile, or a section lying
// lower), as Z, and the widest half-breadth of their crossings there (the deck or sheer, the flat
// of side), as Y, sorted by X. No line of the hull lies below it or outside it at its station.
std::vector<TMVector> MhgKeelProfile(TCNCurveReferences& ACurves, const TMaxMin& AFormBox) {
  std::vector<std::unique_ptr<TPolyline>> Lines;
  for (int I = 0; I < ACurves.Count(); ++I)
    if (TCNCurve* Curve = ACurves.GetCurve(I))
      if (std::unique_ptr<TPolyline> Line = Curve->BSpline().BSpline().ResultLine()) Lines.push_back(std::move(Line));
  constexpr int Steps = 1000;
  std::vector<TMVector> Profile;
  const double Length = AFormBox.MaxX - AFormBox.MinX;
  if (!(Length > 0)) return Profile;
  const auto StationX = [&](int K) { return AFormBox.MinX + Length * K / Steps; };
  std::vector<std::optional<double>> Lowest(Steps + 1);
  std::vector<double> Widest(Steps + 1, 0.0);
  const auto Take = [&](int K, double Y, double Z) {
    Lowest[K] = Lowest[K] ? std::min(*Lowest[K], Z) : Z;
    Widest[K] = std::max(Widest[K], std::fabs(Y));
  };
  // Each span of each line is visited once, at the stations its X range reaches (a step either
  // side for the rounding of the division), rather than every span at every station.
  for (const auto& Line : Lines)
    for (int I = 0; I + 1 < Line->Count(); ++I) {
      const TRPoint &P = *Line->GetPoint(I), &Q = *Line->GetPoint(I + 1);
      const double Lo = std::min(P.X, Q.X), Hi = std::max(P.X, Q.X);
      if (!(Hi >= AFormBox.MinX) || !(Lo <= AFormBox.MaxX)) continue;
      const int First = std::max(0, static_cast<int>(std::floor((Lo - AFormBox.MinX) / Length * Steps)) - 1);
      const int Last = std::min(Steps, static_cast<int>(std::ceil((Hi - AFormBox.MinX) / Length * Steps)) + 1);
      for (int K = First; K <= Last; ++K) {
        const double X = StationX(K);
        if (P.X == X) Take(K, P.Y, P.Z);
        if (Q.X == X) Take(K, Q.Y, Q.Z);
        if ((P.X - X) * (Q.X - X) < 0) {
          const double F = (X - P.X) / (Q.X - P.X);
          Take(K, P.Y + (Q.Y - P.Y) * F, P.Z + (Q.Z - P.Z) * F);
        }
      }
    }
  for (int K = 0; K <= Steps; ++K)
    if (Lowest[K]) Profile.push_back({StationX(K), Widest[K], *Lowest[K]});
  return Profile;
}

// The outline the form draws in a section's plane: the box of the form's crossings there (its
// deck or sheer, the keel, stem or stern profile, the flat of side), held to the form's box.
// A section bounded only by the form's widest half-breadth and lowest keel may swell past a
// narrow end's deck, or hang below a rising stem or stern, by as much as the ends are narrower
// or higher than the middle body. False when the form gives fewer than two points there.
bool MhgSectionOutline(const TCNIntersectionPoints& ANetwork, const TMaxMin& AFormBox, double AX, TMaxMin& AOutline) {
  if (ANetwork.Count() < 2) return false;
  TMaxMin Box;
  Box.MinX = Box.MaxX = AX;
  Box.MinY = Box.MaxY = ANetwork.GetPoint(0)->Y();
  Box.MinZ = Box.MaxZ = ANetwork.GetPoint(0)->Z();
  for (int I = 1; I < ANetwork.Count(); ++I) {
    const TCNIntersectionPoint& P = *ANetwork.GetPoint(I);
    Box.MinY = std::min(Box.MinY, P.Y());
    Box.MaxY = std::max(Box.MaxY, P.Y());
    Box.MinZ = std::min(Box.MinZ, P.Z());
    Box.MaxZ = std::max(Box.MaxZ, P.Z());
  }
  // The centreline side of the section is the form's (a section whose crossings all stand off
  // the centreline still closes to it), and its deck edge is never above the form's top.
  Box.MinY = std::min(Box.MinY, AFormBox.MinY);
  Box.MaxZ = std::max(Box.MaxZ, AFormBox.MaxZ);
  if (!(Box.MaxY - Box.MinY > 0) || !(Box.MaxZ - Box.MinZ > 0)) return false;
  AOutline = Box;
  return true;
}

// How near a lofted section's station may lie to a generation station before it is taken as that
// station. A section lofted there from the waterlines alone differs from the generated one
// between the waterlines, and a buttock crossing both a hundredth apart swings far above or below
// the two to join them; farther apart, the buttock has room to pass from one to the other.
double MhgNearStationTolerance(const TMaxMin& ABox) { return 2e-4 * (ABox.MaxX - ABox.MinX); }

// How far from a generation station a lofted section in the body may lie and still be taken as
// that station's section, of the length, and how little the curve's area may change between the
// two, of the midship area.
constexpr double MhgBodyStationTolerance = 3.5e-3, MhgBodyAreaChange = 5e-3;

// The most of the rectangle of its widest half-breadth up to the design waterline over its height
// from its foot that an area-matched section is asked to fill, unless the midship section fills
// more of its own. Held above their foot, the sections at the ends of the tests' ships and yacht
// fill 0.80 to 0.89 of it at most, and the fullest station beside a middle body 0.91; the ships'
// midship section fills 0.89 of its own, the yacht's 0.75.
constexpr double MhgFullestSection = 0.9;

// How far below the top of the form (of its depth) the design draught must lie for the hull to be
// lofted to it.
constexpr double MhgDeckClearance = 1e-3;

// The most a section of the lofted hull may depart from its section area curve, of the curve's
// largest section, before the generation says the hull does not follow the curve.
constexpr double MhgSectionDeparture = 0.01;

// Holds a flag set while it lives (as it was after): while the hull is made again within one
// generation.
struct MhgFlagWhile {
  bool& Flag;
  const bool Before;
  explicit MhgFlagWhile(bool& AFlag) : Flag(AFlag), Before(AFlag) { Flag = true; }
  ~MhgFlagWhile() { Flag = Before; }
  MhgFlagWhile(const MhgFlagWhile&) = delete;
  MhgFlagWhile& operator=(const MhgFlagWhile&) = delete;
};

// The most generation stations one generation adds where its lofted hull departs from its curve
// between two stations, and how close (of the length) an added one may come to another. By the
// yacht's stern, where the keel rises through the waterplane within a sixth of the length, the
// sections at 4 m departed 1.4 % of the largest half way between stations 3 m (3.2 % of the
// length) apart until a station could come within 1.5 m of another. The small ship at 1.5 m, its
// stern and stem both rising through the waterplane, takes six: the last, half way between
// stations 2 m apart by the forward end of its flat of side (1 m from each, 1.2 % of the length),
// brings its sections from 1.1 % of the largest to within 0.9 %. The yacht at 1.1 m takes eight,
// by its stern, its midship section and its stem: with seven its sections departed 1.02 times the
// tolerance, with the eighth (half way between stations 8 m apart forward of X 66.6) 0.73.
constexpr int MhgMostAddedStations = 8;
constexpr double MhgAddedStationClearance = 0.01;
// A station added may leave the hull further off its curve than before, the one after it closer
// than either (see GenerateHullToCurve): the search goes on past so many such stations in a row,
// each leaving the hull no further off than this many times the closest hull it made.
constexpr int MhgAddedStationsPast = 2;
constexpr double MhgAddedStationsPastMiss = 1.5;
// A hull made past such stations, or fitted again with its stretches held (AskStretchesTheirCurve),
// is kept while still off its curve only when it comes at least a tenth closer to it than the hull
// before: the more stations, the more the lines bend between them, and a hull only just closer by
// this measure may well be no better a hull. Ship-two, its waterlines a quarter apart, came 8 %
// closer (2.11 to 1.95 times the tolerance) with two stations past by its stem, and 5 % closer
// (2.11 to 2.00) fitted with its stretches held; both times its waterlines at Z 1.25 and 1.5
// crossed 0.018 m in plan between the stations at X 73.1 and 76.4.
constexpr double MhgCloserGain = 0.9;

// The stations along the length at which the corrections measure the lofted hull's sections.
constexpr int MhgCorrectionSteps = 96;
// How far (of the largest section) a station's stretch may hold on average more or less than the
// curve asks there when the fit holds the stretches too (see AskStretchesTheirCurve): a third of
// the tolerance a single section is held to, since the lines bend between the stations and the
// sections there depart further than their stretch's mean.
constexpr double MhgStretchDeparture = 3e-3;
// How far off its curve (in multiples of the tolerance) a hull may be for that search to run: the
// hulls of the samples it brings within the tolerance were at most 1.94 times it off, and the
// generator tests' small networks, which rarely follow their curves, took about twice as long
// with every hull still off its curve searched again, and a third longer with this bound.
constexpr double MhgStretchesMiss = 2;
// Passes of the fit's corrections without a closer hull after which it stops.
constexpr int MhgStalledPasses = 5;

// The stations whose curve area is this much of the midship area or more lie on the shoulder of
// the body: they take no more than the curve asks there.
constexpr double MhgShoulder = 0.95;

// Area changes at the stations (at X, over stretches Width long) that shift the hull's first moment
// by AMoment and leave its volume as it is, each between its bounds ALo <= 0 <= AHi: the least
// (width-weighted) squares change is linear in X about the stations' mean; a station that would pass
// a bound is held at it and the others are solved again. Where too few stations are free the
// changes stop at their bounds, and the moment is only partly shifted.
std::vector<double> MhgMomentShift(const std::vector<double>& X, const std::vector<double>& AWidth,
                                   const std::vector<double>& ALo, const std::vector<double>& AHi, double AMoment) {
  const size_t N = X.size();
  std::vector<double> D(N, 0.0);
  std::vector<bool> Held(N, false);
  for (size_t J = 0; J < N; ++J) Held[J] = !(AWidth[J] > 0) || (ALo[J] >= 0 && AHi[J] <= 0);
  for (size_t Round = 0; Round < N; ++Round) {
    double W = 0, WX = 0, V = 0, M = AMoment;
    size_t Free = 0;
    for (size_t J = 0; J < N; ++J) {
      if (Held[J]) {
        V -= D[J] * AWidth[J];
        M -= D[J] * AWidth[J] * X[J];
        continue;
      }
      ++Free;
      W += AWidth[J];
      WX += AWidth[J] * X[J];
    }
    if (Free < 2) break;
    const double Mean = WX / W;
    double S2 = 0;
    for (size_t J = 0; J < N; ++J)
      if (!Held[J]) S2 += AWidth[J] * (X[J] - Mean) * (X[J] - Mean);
    if (!(S2 > 0)) break;
    const double A = V / W, B = (M - V * Mean) / S2;
    bool Passed = false;
    for (size_t J = 0; J < N; ++J) {
      if (Held[J]) continue;
      D[J] = A + B * (X[J] - Mean);
      if (D[J] < ALo[J] || D[J] > AHi[J]) {
        D[J] = std::clamp(D[J], ALo[J], AHi[J]);
        Held[J] = Passed = true;
      }
    }
    if (!Passed) return D;
  }
  for (size_t J = 0; J < N; ++J) D[J] = Held[J] ? D[J] : 0.0;
  return D;
}

// The generated section nearest X within ATolerance, moved into the plane at X; nullptr when no
// generation station lies that near. With AKeel (the form's keel profile) and ATop (the top of the
// form), the section is also taken from its station's foot and widest half-breadth to those at X,
// its heights scaled about the top: by a rising stem the foot a few centimetres along lies lower
// than the stem at X, and the yacht's section at X 95, taken from the station at 94.982 at 7.98 m,
// stood 9 mm below its stem and 5 mm outside its narrowing deck.
std::unique_ptr<TCNLoftCurve> MhgGeneratedSectionAt(const TCNLoftCurves& AGenerated, double X, double ATolerance,
                                                   const std::vector<TMVector>* AKeel = nullptr, double ATop = 0) {
  const TCNLoftCurve* Nearest = nullptr;
  double Best = ATolerance;
  for (int I = 0; I < AGenerated.Count(); ++I) {
    const TCNLoftCurve* Section = AGenerated.GetCurve(I);
    const double D = std::fabs(Section->LoftPlane().Offset - X);
    if (D <= Best && Section->Count() > 0) {
      Best = D;
      Nearest = Section;
    }
  }
  if (Nearest == nullptr) return nullptr;
  // The map from the station's frame to the frame at X (none where the profile does not reach both).
  const double Station = Nearest->LoftPlane().Offset;
  double Depth = 1, Breadth = 1;
  if (AKeel != nullptr) {
    const auto FootS = LoftKeelAt(*AKeel, Station), FootX = LoftKeelAt(*AKeel, X);
    const auto WideS = LoftKeelAt(*AKeel, Station, 1), WideX = LoftKeelAt(*AKeel, X, 1);
    if (FootS && FootX && *FootS < ATop && *FootX < ATop) Depth = (ATop - *FootX) / (ATop - *FootS);
    if (WideS && WideX && *WideS > 0 && *WideX > 0) Breadth = *WideX / *WideS;
  }
  auto Result = std::make_unique<TCNLoftCurve>(TCNLoftPlane{lpX, X});
  for (int I = 0; I < Nearest->Count(); ++I) {
    std::unique_ptr<TBSpline> Curve = Nearest->GetSegment(I)->Curve().Copy();
    for (int J = 0; J < Curve->Count(); ++J) {
      TMVector P = ControlPoint(*Curve, J);
      P.X = X;
      P.Y *= Breadth;
      P.Z = ATop - (ATop - P.Z) * Depth;
      SetControlPoint(*Curve, J, P);
    }
    Result->Add(*Curve);
  }
  return Result;
}

// The network's own midship section (aft or forward) as a loft curve in the plane at X, when one
// lies there; nullptr otherwise.
std::unique_ptr<TCNLoftCurve> MhgMidshipSectionAt(TCNMonohullTopology& ATopology, double X, double ATolerance) {
  for (TCNCurve* Midship : {ATopology.Aft().FMidshipSection, ATopology.Forward().FMidshipSection}) {
    if (Midship == nullptr || Midship->Count() == 0 || std::fabs(Midship->First()->X() - X) > ATolerance) continue;
    auto Result = std::make_unique<TCNLoftCurve>(TCNLoftPlane{lpX, X});
    TCNSegments& Segments = Midship->Segments();
    for (int I = 0; I < Segments.Count(); ++I) Result->Add(*Segments.GetSegment(I)->AsBSpline());
    if (Result->Count() > 0) return Result;
  }
  return nullptr;
}

// A loft curve's segments as one polyline, each joint once; nullptr when no segment has a line.
std::unique_ptr<TPolyline> MhgLoftPolyline(const TCNLoftCurve& ALoft) {
  std::unique_ptr<TPolyline> Result;
  for (int I = 0; I < ALoft.Count(); ++I) {
    std::unique_ptr<TPolyline> Line = ALoft.GetSegment(I)->Curve().ResultLine();
    if (!Line) continue;
    if (!Result) {
      Result = std::move(Line);
      continue;
    }
    for (int J = 0; J < Line->Count(); ++J) {
      const TRPoint* P = Line->GetPoint(J);
      if (J == 0 && Result->Count() > 0) {
        const TRPoint* L = Result->GetPoint(Result->Count() - 1);
        if (std::fabs(P->X - L->X) < 1e-4 && std::fabs(P->Y - L->Y) < 1e-4 && std::fabs(P->Z - L->Z) < 1e-4) continue;
      }
      Result->Add(P->X, P->Y, P->Z);
    }
  }
  return Result;
}

// Adds a copy of the crossing (its position and what it lies on) to the list.
void MhgAddCopy(TCNIntersectionPoints& AList, const TCNIntersectionPoint& APoint) {
  auto Point = std::make_unique<TCNIntersectionPoint>();
  Point->Assign(APoint);
  AList.Add(std::move(Point));
}

// The crossings of a section lofted near a generation station, with points of that station's
// section (ASection, moved into the plane) between the section's foot (on a flat bottom, the
// flat's edge) and the crossing above it:
// there the lofted line has nothing to follow and would leave the generated shape, while a copy
// of the whole generated section would miss the waterlines' crossings where the hull narrows
// (the waterlines move inward between the two stations). The points reach half way up from the
// foot, so the line turns from the station's shape to the crossing without a kink. False when
// the crossings have no foot well below another crossing or the section does not reach that high.
// With AOther, the held points are ASection's blended toward AOther's by AOtherWeight (0 is
// ASection's shape), only where both stand on the section's own foot.
bool MhgHoldFootToStations(const TCNIntersectionPoints& APoints, const TCNLoftCurve& ASection,
                           const TCNLoftCurve* AOther, double AOtherWeight, TCNIntersectionPoints& AHeld) {
  const int N = APoints.Count();
  if (N < 2) return false;
  const bool FootFirst = APoints[0]->Z() <= APoints[N - 1]->Z();
  double Low = APoints[0]->Z(), High = Low;
  for (int I = 0; I < N; ++I) {
    Low = std::min(Low, APoints[I]->Z());
    High = std::max(High, APoints[I]->Z());
  }
  // On a flat bottom the section leaves its foot's height only where the flat ends: the crossings
  // out along the flat (the flat of bottom's) stand at the keel's height, and it is the bilge above
  // the last of them that has nothing to follow. Taken from the keel, the foot had the flat's edge
  // level with it and nothing was held: the section at X 60 of the small ship, whose flat of bottom
  // runs to the stem, turned its bilge from that edge straight up to the lowest waterline, and at
  // 1.5 m the hull beside it held 1.4 % of its largest section less than the curve asks.
  const int Step = FootFirst ? 1 : -1;
  int FootAt = FootFirst ? 0 : N - 1;
  const auto Inside = [N](int I) { return I >= 0 && I < N; };
  while (Inside(FootAt + 2 * Step) &&
         std::fabs(APoints[FootAt + Step]->Z() - APoints[FootAt]->Z()) <= 1e-3 * (High - Low))
    FootAt += Step;
  const TCNIntersectionPoint& Foot = *APoints[FootAt];
  const TCNIntersectionPoint& Next = *APoints[FootAt + Step];
  const double Gap = Next.Z() - Foot.Z();
  // A crossing just above the foot leaves no room for points between them that would not crowd
  // the interpolation's parameters.
  if (!(Gap > 1e-3 * (High - Low))) return false;
  const auto LineOf = [](const TCNLoftCurve& ALoft, std::vector<TMVector>& ALine) {
    const std::unique_ptr<TPolyline> Polyline = MhgLoftPolyline(ALoft);
    if (!Polyline || Polyline->Count() < 2) return false;
    for (int J = 0; J < Polyline->Count(); ++J) {
      const TRPoint& P = *Polyline->GetPoint(J);
      ALine.push_back({P.X, P.Y, P.Z});
    }
    if (ALine.front().Z > ALine.back().Z) std::reverse(ALine.begin(), ALine.end());
    return true;
  };
  // The levels held, as fractions of the way up from the foot to the next crossing.
  static constexpr double Fractions[] = {0.125, 0.25, 0.375, 0.5};
  // The first crossing of each level walking up from a station's foot. A station standing on the
  // section's own foot gives its shape at the section's levels; one standing higher or lower
  // (where the keel line rises or sags between the stations) gives it stretched between its own
  // foot and the section's next crossing, so that its shape near the keel is taken near the keel
  // rather than at the same height, where a deeper station is already wide and a shallower one
  // not yet begun.
  const double Tolerance = 1e-2 * (High - Low);
  const auto Levels = [&](const std::vector<TMVector>& Line, std::vector<double>& AY) {
    const double Own = std::fabs(Line.front().Z - Foot.Z()) > Tolerance ? Line.front().Z : Foot.Z();
    if (!(Next.Z() - Own > 1e-3 * (High - Low))) return false;
    size_t From = 0;
    for (const double Fraction : Fractions) {
      const double Level = Own + Fraction * (Next.Z() - Own);
      bool Found = false;
      for (size_t I = From; I + 1 < Line.size() && !Found; ++I) {
        const TMVector& A = Line[I];
        const TMVector& B = Line[I + 1];
        if ((A.Z - Level) * (B.Z - Level) > 0 || A.Z == B.Z) continue;
        const double T = (Level - A.Z) / (B.Z - A.Z);
        AY.push_back(A.Y + T * (B.Y - A.Y));
        From = I;
        Found = true;
      }
      if (!Found) return false;
    }
    return true;
  };
  std::vector<TMVector> Line, OtherLine;
  std::vector<double> Y, OtherY;
  if (!LineOf(ASection, Line) || !Levels(Line, Y)) return false;
  if (AOther != nullptr) {
    if (!LineOf(*AOther, OtherLine) || !Levels(OtherLine, OtherY)) return false;
    for (size_t I = 0; I < Y.size(); ++I) Y[I] += AOtherWeight * (OtherY[I] - Y[I]);
  }
  std::vector<TMVector> Inserted;
  for (size_t I = 0; I < Y.size(); ++I) Inserted.push_back({Foot.X(), Y[I], Foot.Z() + Fractions[I] * Gap});
  AHeld.Clear();
  const auto Copy = [&](int I) { MhgAddCopy(AHeld, *APoints[I]); };
  if (FootFirst) {
    for (int I = 0; I <= FootAt; ++I) Copy(I);
    for (const TMVector& P : Inserted) AHeld.Add(P);
    for (int I = FootAt + 1; I < N; ++I) Copy(I);
  } else {
    for (int I = 0; I < FootAt; ++I) Copy(I);
    for (auto It = Inserted.rbegin(); It != Inserted.rend(); ++It) AHeld.Add(*It);
    for (int I = FootAt; I < N; ++I) Copy(I);
  }
  return true;
}

// The half-breadth of a waterline (drawn as ALine) where it crosses the plane at AX; none unless
// it crosses that plane exactly once.
std::optional<double> MhgHalfBreadthAt(TPolyline& ALine, double AX) {
  const std::unique_ptr<TPolyline> Crossings = PolylinePlaneIntersections(LoftPlaneToPlane({lpX, AX}), ALine);
  if (!Crossings || Crossings->Count() != 1) return std::nullopt;
  return Crossings->GetPoint(0)->Y;
}

// The values nearest AValues (least squares) that never fall from one to the next: each run of
// adjacent values out of order takes its mean.
std::vector<double> MhgNonDecreasing(const std::vector<double>& AValues) {
  std::vector<double> Mean;
  std::vector<int> Size;
  for (double V : AValues) {
    Mean.push_back(V);
    Size.push_back(1);
    while (Mean.size() > 1 && Mean[Mean.size() - 2] > Mean.back()) {
      const int Joined = Size[Size.size() - 2] + Size.back();
      const double Value = (Mean[Mean.size() - 2] * Size[Size.size() - 2] + Mean.back() * Size.back()) / Joined;
      Mean.pop_back();
      Size.pop_back();
      Mean.back() = Value;
      Size.back() = Joined;
    }
  }
  std::vector<double> Result;
  for (size_t B = 0; B < Mean.size(); ++B) Result.insert(Result.end(), Size[B], Mean[B]);
  return Result;
}

// Between two generation stations at which neighbouring waterlines lie in the same order (the
// higher one wider, as where the hull flares, or narrower), lofted waterlines keep that order:
// each runs only through its own crossings, and where two bend opposite ways between the stations
// (one round towards a sharp stem, the one above hollow towards a full bow) they cross in plan.
// The sections and buttocks lofted through both would then have a waist there, and a buttock
// meets the two waterlines out of order. At seven places spread evenly over every such gap, the
// waterlines of each run of neighbours in one order are given the half-breadths nearest their own
// that keep it (where two cross, both take their mean); a line whose order broke somewhere in the
// gap has all seven places added to its crossings. ALines are in the order of ALevels, upwards.
// Returns the points to add to each line.
std::vector<std::vector<TMVector>> MhgWaterlineOrderPoints(const std::vector<double>& ALevels,
                                                           std::vector<std::unique_ptr<TPolyline>>& ALines,
                                                           std::vector<double> AStations, double ATolerance) {
  constexpr int Samples = 8;
  const size_t N = ALines.size();
  std::vector<std::vector<TMVector>> Added(N);
  std::sort(AStations.begin(), AStations.end());
  for (size_t G = 0; G + 1 < AStations.size(); ++G) {
    const double XA = AStations[G], XB = AStations[G + 1];
    if (!(XB - XA > ATolerance)) continue;
    const auto PlaceX = [&](int S) { return XA + (XB - XA) * S / Samples; };
    // Each line's half-breadth at the two stations (places 0 and Samples) and the places between.
    std::vector<std::array<std::optional<double>, Samples + 1>> At(N);
    // A line that closes on the centreline between the stations (a waterline running into a rising
    // stem) has no breadth beyond its end: there it counts as 0 for the order, and is given no
    // points. The fine small ship's waterline at 1.5 m, ending on the stem short of the station at
    // X 81.75, swelled to 0.61 m at X 79.5 where the one above stood 0.28 m wide; the sections lofted
    // across the two turned a lobe out and back in, and a buttock through them ran 0.12 m under the
    // stem's profile.
    std::vector<std::array<bool, Samples + 1>> Beyond(N);
    for (size_t L = 0; L < N; ++L) {
      if (!ALines[L]) continue;
      for (int S = 0; S <= Samples; ++S) At[L][S] = MhgHalfBreadthAt(*ALines[L], PlaceX(S));
      const TPolyline& Line = *ALines[L];
      if (Line.Count() < 2) continue;
      for (const TRPoint* End : {Line.GetPoint(0), Line.GetPoint(Line.Count() - 1)}) {
        if (!(End->X > XA && End->X < XB) || std::fabs(End->Y) > ATolerance) continue;
        // The line lies on the side of its end where the end's neighbour along it lies.
        const TRPoint* Next = End == Line.GetPoint(0) ? Line.GetPoint(1) : Line.GetPoint(Line.Count() - 2);
        const bool LineAft = Next->X < End->X;
        for (int S = 0; S <= Samples; ++S)
          if (!At[L][S] && (LineAft ? PlaceX(S) > End->X : PlaceX(S) < End->X)) {
            At[L][S] = 0.0;
            Beyond[L][S] = true;
          }
      }
    }
    // The order of each line and the one above at both stations: +1 the upper wider, -1 narrower.
    std::vector<int> Sense(N, 0);
    for (size_t K = 0; K + 1 < N; ++K) {
      const auto &Lo = At[K], &Hi = At[K + 1];
      if (!Lo[0] || !Hi[0] || !Lo[Samples] || !Hi[Samples]) continue;
      const double DA = *Hi[0] - *Lo[0], DB = *Hi[Samples] - *Lo[Samples];
      if (DA > ATolerance && DB > ATolerance) Sense[K] = 1;
      if (DA < -ATolerance && DB < -ATolerance) Sense[K] = -1;
    }
    std::vector<std::vector<TMVector>> Gap(N);
    std::vector<bool> Broken(N, false);
    for (int S = 1; S < Samples; ++S)
      // Each run of lines K..End whose neighbours all lie in one order.
      for (size_t K = 0, End = 0; K + 1 < N; K = std::max(K + 1, End)) {
        if (Sense[K] == 0) continue;
        for (End = K + 1; End + 1 < N && Sense[End] == Sense[K]; ++End) {
        }
        const double Sign = Sense[K];
        std::vector<double> Values;
        for (size_t L = K; L <= End && At[L][S]; ++L) Values.push_back(Sign * *At[L][S]);
        if (Values.size() != End - K + 1) continue;
        const std::vector<double> Held = MhgNonDecreasing(Values);
        // A line past its end cannot be moved: where keeping the order would, the run is left as
        // it is at this place.
        bool Fixed = true;
        for (size_t L = K; L <= End; ++L)
          if (Beyond[L][S] && std::fabs(Held[L - K] - Values[L - K]) > 1e-9) Fixed = false;
        if (!Fixed) continue;
        for (size_t L = K; L <= End; ++L) {
          if (Beyond[L][S]) continue;
          if (std::fabs(Held[L - K] - Values[L - K]) > 1e-9) Broken[L] = true;
          Gap[L].push_back({PlaceX(S), Sign * Held[L - K], ALevels[L]});
        }
      }
    for (size_t L = 0; L < N; ++L)
      if (Broken[L]) Added[L].insert(Added[L].end(), Gap[L].begin(), Gap[L].end());
  }
  return Added;
}

// The crossings with APoints added, each between the two crossings whose X brackets it. A point
// closer than AClearance in X to either of those is left out: it would crowd the interpolation.
void MhgInsertByX(const TCNIntersectionPoints& APoints, const std::vector<TMVector>& AAdded, double AClearance,
                  TCNIntersectionPoints& AResult) {
  AResult.Clear();
  const int N = APoints.Count();
  std::vector<std::vector<TMVector>> After(N);
  for (const TMVector& P : AAdded)
    for (int I = 0; I + 1 < N; ++I) {
      const double X0 = APoints[I]->X(), X1 = APoints[I + 1]->X();
      if ((P.X - X0) * (P.X - X1) < 0) {
        if (std::fabs(P.X - X0) > AClearance && std::fabs(P.X - X1) > AClearance) After[I].push_back(P);
        break;
      }
    }
  for (int I = 0; I < N; ++I) {
    MhgAddCopy(AResult, *APoints[I]);
    if (I + 1 < N) {
      auto& Between = After[I];
      const bool Rising = APoints[I + 1]->X() > APoints[I]->X();
      std::sort(Between.begin(), Between.end(),
                [&](const TMVector& A, const TMVector& B) { return Rising ? A.X < B.X : A.X > B.X; });
      for (const TMVector& P : Between) AResult.Add(P);
    }
  }
}

// Every value of a section area summary is a number (a failed iteration divides by zero).
bool MhgSummaryIsFinite(const TSectionAreaSummary& S) {
  for (double V : {S.XFwd, S.XAft, S.XPMBAft, S.XPMBFwd, S.Volume, S.Cp, S.LCB, S.MaxSectionArea, S.VolumeRun, S.CpRun,
                   S.LCBRun, S.VolumePMB, S.CpPMB, S.LCBPMB, S.VolumeEntrance, S.CpEntrance, S.LCBEntrance})
    if (!std::isfinite(V)) return false;
  return true;
}

// Why the curve cannot shape a hull, with the station where it shows, or nullptr: an area above the
// midship section's, or a run that falls or an entrance that rises towards the midship section.
const char* MhgSectionAreaCurveFault(const TSectionAreaFunction& ACurve, const TSectionAreaSummary& S,
                                     double& AStation) {
  const double Tolerance = 1e-3 * S.MaxSectionArea;
  const int Steps = 2000;
  double Previous = 0;
  for (int I = 0; I <= Steps; ++I) {
    const double X = S.XAft + (S.XFwd - S.XAft) * I / Steps;
    const double A = ACurve.Area(X);
    AStation = X;
    if (A > S.MaxSectionArea + Tolerance) return "rises above the midship section area";
    if (I > 0 && X <= S.XPMBAft && A < Previous - Tolerance) return "falls towards the middle body";
    if (I > 0 && X > S.XPMBFwd && A > Previous + Tolerance) return "rises towards the forward end";
    Previous = A;
  }
  return nullptr;
}

// How far the immersed part of a section at station X stands outside the outline the form curves
// draw there: beyond their widest half-breadth where they cross or lie in its plane (first), and
// below their lowest point there (second), as fractions of the depth from that lowest point to
// the top of the form; 0 where no form curve reaches the station.
std::pair<double, double> MhgOutsideForm(const std::vector<std::unique_ptr<TPolyline>>& AForm,
                                         const TPolyline& ASection, double X, double ADraught) {
  double HalfBreadth = 0, Bottom = std::numeric_limits<double>::max(), Top = -std::numeric_limits<double>::max();
  bool Found = false;
  const auto Take = [&](double Y, double Z) {
    HalfBreadth = std::max(HalfBreadth, std::fabs(Y));
    Bottom = std::min(Bottom, Z);
    Found = true;
  };
  for (const auto& Line : AForm)
    for (int I = 0; I < Line->Count(); ++I) {
      const TRPoint& P = *Line->GetPoint(I);
      Top = std::max(Top, P.Z);
      if (std::fabs(P.X - X) < 1e-9) Take(P.Y, P.Z);
      if (I + 1 == Line->Count()) continue;
      const TRPoint& Q = *Line->GetPoint(I + 1);
      if ((P.X - X) * (Q.X - X) < 0) {
        const double T = (X - P.X) / (Q.X - P.X);
        Take(P.Y + T * (Q.Y - P.Y), P.Z + T * (Q.Z - P.Z));
      }
    }
  if (!Found || !(Top > Bottom)) return {0, 0};
  double Outside = 0, Below = 0;
  const int N = ASection.Count();
  for (int J = 0; J < N; ++J) {
    const TRPoint &P = *ASection.GetPoint(J), &Q = *ASection.GetPoint((J + 1) % N);
    if (P.Z <= ADraught) {
      Outside = std::max(Outside, std::fabs(P.Y) - HalfBreadth);
      Below = std::max(Below, Bottom - P.Z);
    }
    if ((P.Z - ADraught) * (Q.Z - ADraught) < 0) {
      const double T = (ADraught - P.Z) / (Q.Z - P.Z);
      Outside = std::max(Outside, std::fabs(P.Y + T * (Q.Y - P.Y)) - HalfBreadth);
    }
  }
  return {Outside / (Top - Bottom), Below / (Top - Bottom)};
}

// An area for messages; a blown-up one as what it is.
std::string MhgAreaText(double AArea) {
  if (!std::isfinite(AArea) || std::fabs(AArea) >= 1e9) return std::isfinite(AArea) ? "beyond 1e9" : "no number";
  return FloatToStrFixed(AArea, 3);
}

// The targets asked of the section area curve, for messages: "Cp 0.620, LCB 46.000".
std::string MhgTargetsText(const TCNMonohullGeneratorTargets& T) {
  std::string Text;
  const auto Add = [&Text](const char* AName, double AValue) {
    Text += (Text.empty() ? "" : ", ") + std::string(AName) + " " + FloatToStrFixed(AValue, 3);
  };
  if (T.Constraints.Contains(gcCp)) Add("Cp", T.Cp);
  if (T.Constraints.Contains(gcLCB)) Add("LCB", T.LCB);
  if (T.Constraints.Contains(gcCpAft)) Add("run Cp", T.CpAft);
  if (T.Constraints.Contains(gcCpFwd)) Add("entrance Cp", T.CpForward);
  return Text.empty() ? "no targets" : Text;
}

} // namespace

bool MonohullGenerationStation(double APercent, const TSectionAreaSummary& ASummary, const TMaxMin& ABox, double& AX) {
  const double P = APercent;
  const TSectionAreaSummary& S = ASummary;
  if (P > -200 && P < -100)
    AX = S.XAft + (ABox.MinX - S.XAft) * (-P - 100) / 100;
  else if (P >= -100 && P < 0)
    AX = S.XPMBAft + (S.XAft - S.XPMBAft) * (-P / 100);
  else if (P > 0 && P <= 100)
    AX = S.XPMBFwd + (S.XFwd - S.XPMBFwd) * (P / 100);
  else if (P > 100 && P <= 200)
    AX = S.XFwd + (ABox.MaxX - S.XFwd) * (P - 100) / 100;
  else
    return false;
  return true;
}

// The percent of the generation station at AX, the inverse of MonohullGenerationStation; false in
// the parallel middle body, outside the form's box, or where a stretch of the table has no length.
bool MhgStationPercent(double AX, const TSectionAreaSummary& S, const TMaxMin& ABox, double& AP) {
  if (AX > S.XPMBFwd && AX <= S.XFwd && S.XFwd > S.XPMBFwd)
    AP = 100 * (AX - S.XPMBFwd) / (S.XFwd - S.XPMBFwd);
  else if (AX > S.XFwd && AX <= ABox.MaxX && ABox.MaxX > S.XFwd)
    AP = 100 + 100 * (AX - S.XFwd) / (ABox.MaxX - S.XFwd);
  else if (AX < S.XPMBAft && AX >= S.XAft && S.XPMBAft > S.XAft)
    AP = -100 * (S.XPMBAft - AX) / (S.XPMBAft - S.XAft);
  else if (AX < S.XAft && AX > ABox.MinX && S.XAft > ABox.MinX)
    AP = -100 - 100 * (S.XAft - AX) / (S.XAft - ABox.MinX);
  else
    return false;
  return std::isfinite(AP) && AP != 0 && AP > -200 && AP <= 200;
}

// The largest distance from a crossing of a lofted line with the plane of a line of another
// family to that line, where that line reaches the first one's plane as well (so that both lines
// pass the crossing): a lines plan whose buttock dips through a waterline's plane away from the
// waterline cannot be faired. AFamilies are the sections, buttocks and waterlines, in that order.
double MhgFamiliesCrossingMismatch(const std::array<const TCNLoftCurves*, 3>& AFamilies) {
  // Every line of a family is set against every line of the two others, a few thousand pairs of
  // lines of a few hundred points each, on each hull a generation makes. The points are copied
  // into one array per line, and each run of MhgChunk segments carries its box, so that a pair
  // whose lines do not reach each other's planes, and the runs of a line far from a crossing, are
  // passed over without looking at their points. What is passed over could not have changed the
  // result.
  constexpr size_t MhgChunk = 16;
  struct TBox {
    double Min[3], Max[3];
  };
  struct TLine {
    double Value;
    std::vector<TMVector> Points;
    std::vector<TBox> Chunks; // chunk K covers the segments MhgChunk * K ... MhgChunk * (K + 1) - 1
    TBox Box;
  };
  const auto Coordinate = [](const TMVector& P, int AAxis) { return AAxis == 0 ? P.X : (AAxis == 1 ? P.Y : P.Z); };
  const auto Grow = [&](TBox& ABox, const TMVector& P) {
    for (int A = 0; A < 3; ++A) {
      ABox.Min[A] = std::min(ABox.Min[A], Coordinate(P, A));
      ABox.Max[A] = std::max(ABox.Max[A], Coordinate(P, A));
    }
  };
  constexpr double Big = std::numeric_limits<double>::max();
  const TBox Empty{{Big, Big, Big}, {-Big, -Big, -Big}};
  std::array<std::vector<TLine>, 3> Families;
  for (int A = 0; A < 3; ++A)
    for (int I = 0; I < AFamilies[A]->Count(); ++I) {
      const TCNLoftCurve& Curve = *AFamilies[A]->GetCurve(I);
      std::unique_ptr<TPolyline> Polyline = MhgLoftPolyline(Curve);
      if (!Polyline || Polyline->Count() < 2) continue;
      TLine Line{Curve.LoftPlane().Offset, {}, {}, Empty};
      Line.Points.reserve(static_cast<size_t>(Polyline->Count()));
      for (int J = 0; J < Polyline->Count(); ++J) {
        const TRPoint& P = *Polyline->GetPoint(J);
        Line.Points.push_back({P.X, P.Y, P.Z});
      }
      const size_t Segments = Line.Points.size() - 1;
      for (size_t First = 0; First < Segments; First += MhgChunk) {
        TBox Chunk = Empty;
        for (size_t J = First; J <= std::min(First + MhgChunk, Segments); ++J) Grow(Chunk, Line.Points[J]);
        Line.Chunks.push_back(Chunk);
        for (int A = 0; A < 3; ++A) {
          Line.Box.Min[A] = std::min(Line.Box.Min[A], Chunk.Min[A]);
          Line.Box.Max[A] = std::max(Line.Box.Max[A], Chunk.Max[A]);
        }
      }
      Families[A].push_back(std::move(Line));
    }
  // A segment crosses the plane where one end lies below it and the other not: only a box reaching
  // below the plane and up to it holds such a segment.
  const auto Reaches = [](const TBox& ABox, int AAxis, double AValue) {
    return ABox.Min[AAxis] < AValue && ABox.Max[AAxis] >= AValue;
  };
  const auto Crossings = [&](const TLine& ALine, int AAxis, double AValue, std::vector<TMVector>& AResult) {
    AResult.clear();
    const size_t Segments = ALine.Points.size() - 1;
    for (size_t K = 0; K < ALine.Chunks.size(); ++K) {
      if (!Reaches(ALine.Chunks[K], AAxis, AValue)) continue;
      for (size_t I = K * MhgChunk; I < std::min((K + 1) * MhgChunk, Segments); ++I) {
        const TMVector& P = ALine.Points[I];
        const TMVector& Q = ALine.Points[I + 1];
        const double A = Coordinate(P, AAxis) - AValue, B = Coordinate(Q, AAxis) - AValue;
        if ((A < 0) == (B < 0) || A == B) continue;
        const double T = A / (A - B);
        AResult.push_back({P.X + T * (Q.X - P.X), P.Y + T * (Q.Y - P.Y), P.Z + T * (Q.Z - P.Z)});
      }
    }
  };
  // The distance from the point to the line, or any value no larger than ABelow once the line
  // comes within it (the worst so far cannot grow then). The run whose box lies nearest is looked
  // into first, and a run whose box lies further off than the nearest segment found not at all.
  std::vector<double> Gaps;
  const auto Distance = [&](const TMVector& APoint, const TLine& ALine, double ABelow) {
    const size_t Segments = ALine.Points.size() - 1;
    Gaps.resize(ALine.Chunks.size());
    size_t Nearest = 0;
    for (size_t K = 0; K < ALine.Chunks.size(); ++K) {
      const TBox& Chunk = ALine.Chunks[K];
      double Gap = 0;
      for (int A = 0; A < 3; ++A) {
        const double C = Coordinate(APoint, A);
        const double G = std::max({Chunk.Min[A] - C, C - Chunk.Max[A], 0.0});
        Gap += G * G;
      }
      Gaps[K] = Gap;
      if (Gap < Gaps[Nearest]) Nearest = K;
    }
    double Best = std::numeric_limits<double>::max();
    const auto Run = [&](size_t K) {
      for (size_t I = K * MhgChunk; I < std::min((K + 1) * MhgChunk, Segments); ++I)
        Best = std::min(Best, vecmath::SegmentDistance(APoint, ALine.Points[I], ALine.Points[I + 1]));
    };
    Run(Nearest);
    for (size_t K = 0; K < ALine.Chunks.size() && Best > ABelow; ++K)
      if (K != Nearest && Gaps[K] <= Best * Best * (1 + 1e-9)) Run(K);
    return Best;
  };
  double Worst = 0;
  std::vector<TMVector> Found;
  for (int A = 0; A < 3; ++A)
    for (int B = 0; B < 3; ++B) {
      if (A == B) continue;
      for (const TLine& LA : Families[A])
        for (const TLine& LB : Families[B]) {
          if (!Reaches(LB.Box, A, LA.Value) || !Reaches(LA.Box, B, LB.Value)) continue;
          Crossings(LB, A, LA.Value, Found);
          if (Found.empty()) continue;
          Crossings(LA, B, LB.Value, Found);
          for (const TMVector& C : Found) Worst = std::max(Worst, Distance(C, LB, Worst));
        }
    }
  return Worst;
}

// ---------------------------------------------------------------------------------------------
// Loft stages and sequence

void TCNMonohullGeneratorLoftStage1::Initialise() {
  FPlane = lpZ;
  FGenerateStage = true;
  FSequence->Notify();
}

void TCNMonohullGeneratorLoftStage1::Assign(const TCNMonohullGeneratorLoftStage1& AStage) {
  FPlane = AStage.FPlane;
  FGenerateStage = AStage.FGenerateStage;
  FSequence->Notify();
}

void TCNMonohullGeneratorLoftStage1::SetPlane(TCNLoftPlaneType Value) {
  if (Value == FPlane || Value == lpX || Value > lpZ) return;
  FPlane = Value;
  FSequence->Notify();
  TCNMonohullGeneratorLoftStage2& Stage2 = FSequence->Stage2();
  if (Stage2.FPlane == FPlane) {
    Stage2.FPlane = FPlane == lpY ? lpZ : lpY;
    FSequence->Notify();
  }
}

void TCNMonohullGeneratorLoftStage1::SetGenerateStage(bool Value) {
  if (Value == FGenerateStage) return;
  FGenerateStage = Value;
  FSequence->Notify();
}

void TCNMonohullGeneratorLoftStage1::WriteDataToFile(std::ostream& F) const {
  F << "Stage1Plane=" << LoftPlaneTypeToString(FPlane) << "\n";
  F << "GenerateStage1Curves=" << MhgFlag(FGenerateStage) << "\n";
}

void TCNMonohullGeneratorLoftStage1::ReadDataFromFile(std::istream& F) {
  FPlane = StringToLoftPlaneType(MhgBlockLine(F, "TCNMonoHullGeneratorLoftSequence.ReadDataFromFile"));
  FGenerateStage =
      MhgBlockLine(F, "TCNMonoHullGeneratorLoftSequence.ReadDataFromFile").find("TRUE") != std::string::npos;
}

void TCNMonohullGeneratorLoftStage2::Initialise() {
  FPlane = lpX;
  FGenerateStage = true;
  FSequence->Notify();
}

void TCNMonohullGeneratorLoftStage2::Assign(const TCNMonohullGeneratorLoftStage2& AStage) {
  FPlane = AStage.FPlane;
  FGenerateStage = AStage.FGenerateStage;
  FSequence->Notify();
}

TCNSet<TCNLoftPlaneType, uint8_t> TCNMonohullGeneratorLoftStage2::AvailablePlanes() const {
  TCNSet<TCNLoftPlaneType, uint8_t> Result{lpX, lpY, lpZ};
  Result.Exclude(FSequence->Stage1().Plane());
  return Result;
}

void TCNMonohullGeneratorLoftStage2::SetPlane(TCNLoftPlaneType Value) {
  if (Value == FPlane || Value == FSequence->Stage1().Plane() || Value > lpZ) return;
  FPlane = Value;
  FSequence->Notify();
}

void TCNMonohullGeneratorLoftStage2::SetGenerateStage(bool Value) {
  if (Value == FGenerateStage) return;
  FGenerateStage = Value;
  FSequence->Notify();
}

void TCNMonohullGeneratorLoftStage2::WriteDataToFile(std::ostream& F) const {
  F << "Stage2Plane=" << LoftPlaneTypeToString(FPlane) << "\n";
  F << "GenerateStage2Curves=" << MhgFlag(FGenerateStage) << "\n";
}

void TCNMonohullGeneratorLoftStage2::ReadDataFromFile(std::istream& F) {
  FPlane = StringToLoftPlaneType(MhgBlockLine(F, "TCNMonoHullGeneratorLoftSequence.ReadDataFromFile"));
  FGenerateStage =
      MhgBlockLine(F, "TCNMonoHullGeneratorLoftSequence.ReadDataFromFile").find("TRUE") != std::string::npos;
}

void TCNMonohullGeneratorLoftStage3::Initialise() {
  FGenerateStage = true;
  FSequence->Notify();
}

void TCNMonohullGeneratorLoftStage3::Assign(const TCNMonohullGeneratorLoftStage3& AStage) {
  FGenerateStage = AStage.FGenerateStage;
  FSequence->Notify();
}

TCNLoftPlaneType TCNMonohullGeneratorLoftStage3::Plane() const {
  const TCNMonohullGeneratorLoftStage2& Stage2 = FSequence->Stage2();
  TCNSet<TCNLoftPlaneType, uint8_t> Left = Stage2.AvailablePlanes();
  Left.Exclude(Stage2.Plane());
  for (TCNLoftPlaneType P : {lpX, lpY, lpZ})
    if (Left.Contains(P)) return P;
  return lpY;
}

void TCNMonohullGeneratorLoftStage3::SetGenerateStage(bool Value) {
  if (Value == FGenerateStage) return;
  FGenerateStage = Value;
  FSequence->Notify();
}

void TCNMonohullGeneratorLoftStage3::WriteDataToFile(std::ostream& F) const {
  F << "GenerateStage3Curves=" << MhgFlag(FGenerateStage) << "\n";
}

void TCNMonohullGeneratorLoftStage3::ReadDataFromFile(std::istream& F) {
  FGenerateStage =
      MhgBlockLine(F, "TCNMonoHullGeneratorLoftSequence.ReadDataFromFile").find("TRUE") != std::string::npos;
}

TCNMonoHullGeneratorLoftSequence::TCNMonoHullGeneratorLoftSequence(TCNNode* ANode)
    : FNode(ANode), FStage1(this), FStage2(this), FStage3(this) {}

void TCNMonoHullGeneratorLoftSequence::Assign(const TCNMonoHullGeneratorLoftSequence& ASequence) {
  FStage1.Assign(ASequence.FStage1);
  FStage2.Assign(ASequence.FStage2);
  FStage3.Assign(ASequence.FStage3);
}

void TCNMonoHullGeneratorLoftSequence::Initialise() {
  FStage1.Initialise();
  FStage2.Initialise();
  FStage3.Initialise();
}

void TCNMonoHullGeneratorLoftSequence::WriteDataToFile(std::ostream& F) const {
  FStage1.WriteDataToFile(F);
  FStage2.WriteDataToFile(F);
  FStage3.WriteDataToFile(F);
}

void TCNMonoHullGeneratorLoftSequence::ReadDataFromFile(std::istream& F) {
  FStage1.ReadDataFromFile(F);
  FStage2.ReadDataFromFile(F);
  FStage3.ReadDataFromFile(F);
}

void WriteLoftSequenceKeys(std::ostream& F, const std::string& APrefix, const TCNMonoHullGeneratorLoftSequence& Q) {
  if (Q.Stage1().Plane() == lpZ && Q.Stage1().GenerateStage() && Q.Stage2().Plane() == lpX &&
      Q.Stage2().GenerateStage() && Q.Stage3().GenerateStage())
    return;
  auto Bool = [](bool B) { return B ? "TRUE" : "FALSE"; };
  F << APrefix << "Stage1Plane=" << LoftPlaneTypeToString(Q.Stage1().Plane()) << "\n";
  F << APrefix << "GenerateStage1Curves=" << Bool(Q.Stage1().GenerateStage()) << "\n";
  F << APrefix << "Stage2Plane=" << LoftPlaneTypeToString(Q.Stage2().Plane()) << "\n";
  F << APrefix << "GenerateStage2Curves=" << Bool(Q.Stage2().GenerateStage()) << "\n";
  F << APrefix << "GenerateStage3Curves=" << Bool(Q.Stage3().GenerateStage()) << "\n";
}

bool ReadLoftSequenceKey(TCNMonoHullGeneratorLoftSequence& Q, const std::string& AKey, const std::string& AValue) {
  const bool True = SameText(Trim(AValue), "TRUE");
  if (AKey == "STAGE1PLANE")
    Q.Stage1().SetPlane(StringToLoftPlaneType(Trim(AValue)));
  else if (AKey == "GENERATESTAGE1CURVES")
    Q.Stage1().SetGenerateStage(True);
  else if (AKey == "STAGE2PLANE")
    Q.Stage2().SetPlane(StringToLoftPlaneType(Trim(AValue)));
  else if (AKey == "GENERATESTAGE2CURVES")
    Q.Stage2().SetGenerateStage(True);
  else if (AKey == "GENERATESTAGE3CURVES")
    Q.Stage3().SetGenerateStage(True);
  else
    return false;
  return true;
}

void TCNMonoHullGeneratorLoftSequence::Notify() {
  if (FNode != nullptr) FNode->Change();
}

// ---------------------------------------------------------------------------------------------
// Sections info

const TCNMonohullGeneratorSectionInfo& TCNMonohullGeneratorSectionsInfo::GetSection(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)];
}

void TCNMonohullGeneratorSectionsInfo::Add(double AX, double ASectionArea, double ANominalArea, double ARequestedArea,
                                           double ACx, bool AHeldAboveFoot) {
  FList.push_back({AX, ASectionArea, ANominalArea, ARequestedArea, ACx, AHeldAboveFoot});
}

// ---------------------------------------------------------------------------------------------
// TCNMonohullGenerator

TCNMonohullGenerator::TCNMonohullGenerator()
    : FCurves(std::make_unique<TCNCurveReferences>(this)),
      FGenerationSectionIntersects(std::make_unique<TCNLoftIntersections>(this)),
      FSectionIntersects(std::make_unique<TCNLoftIntersections>(this)),
      FWaterlineIntersects(std::make_unique<TCNLoftIntersections>(this)),
      FButtockIntersects(std::make_unique<TCNLoftIntersections>(this)),
      FForwardLoftSequence(std::make_unique<TCNMonoHullGeneratorLoftSequence>(this)),
      FAftLoftSequence(std::make_unique<TCNMonoHullGeneratorLoftSequence>(this)),
      FManifold(std::make_unique<TManifold>()) {
  SetName("CNLoftGenerator");
  FManifold->SetEdgeFactory([](TManifold* M) -> std::unique_ptr<TEdge> { return std::make_unique<TCNEdge>(M); });
  FManifold->SetFinFactory(
      [](TManifold* M, TEdge* E) -> std::unique_ptr<TFin> { return std::make_unique<TCNFin>(M, E); });
  FSize.Clear();
}

TCNMonohullGenerator::~TCNMonohullGenerator() {
  FSections.Clear();
  FWaterlines.Clear();
  FButtocks.Clear();
  FCurvesIntersections.Clear();
  FGeneratedSections.Clear();
  FManifold->Clear();
  FCurves.reset();
}

void TCNMonohullGenerator::Assign(TCNMonohullGenerator& AGenerator) {
  BeginEdit();
  FCurves->Clear();
  for (int I = 0; I < AGenerator.FCurves->Count(); ++I) FCurves->Add(AGenerator.FCurves->GetReference(I)->Name());
  FGenerationSectionIntersects->Assign(*AGenerator.FGenerationSectionIntersects);
  FSectionIntersects->Assign(*AGenerator.FSectionIntersects);
  FWaterlineIntersects->Assign(*AGenerator.FWaterlineIntersects);
  FButtockIntersects->Assign(*AGenerator.FButtockIntersects);
  FForwardLoftSequence->Assign(*AGenerator.FForwardLoftSequence);
  FAftLoftSequence->Assign(*AGenerator.FAftLoftSequence);
  FSeparateLoftSequences = AGenerator.FSeparateLoftSequences;
  FConstraints = AGenerator.FConstraints;
  FCp = AGenerator.FCp;
  FLCB = AGenerator.FLCB;
  FCpForward = AGenerator.FCpForward;
  FCpAft = AGenerator.FCpAft;
  FBulbArea = AGenerator.FBulbArea;
  FBulbVolume = AGenerator.FBulbVolume;
  FHasDraught = AGenerator.FHasDraught;
  FDraught = AGenerator.FDraught;
  FUpdateStages = AGenerator.FUpdateStages;
  FTangentRefinementScheme = AGenerator.FTangentRefinementScheme;
  FSectionAreaSummary = AGenerator.FSectionAreaSummary;
  EndEdit();
  Change();
}

void TCNMonohullGenerator::InitialiseIntersects() {
  const TMaxMin Box = FCurves->Size();
  const double Spacing = Box.MaxX - Box.MinX > 1000 ? 1000 : 1;
  FGenerationSectionIntersects->Clear();
  for (double P : {-90.0, -75.0, -50.0, -25.0, -10.0, 10.0, 25.0, 50.0, 75.0, 90.0, 105.0, 150.0})
    FGenerationSectionIntersects->Add(P);
  MhgDefaultStations(*FSectionIntersects, Box.MinX, Box.MaxX, Spacing);
  MhgDefaultStations(*FButtockIntersects, Box.MinY, Box.MaxY, Spacing);
  MhgDefaultStations(*FWaterlineIntersects, Box.MinZ, Box.MaxZ, Spacing);
}

double TCNMonohullGenerator::GetSectionArea(double X) const {
  if (!FSectionAreaCurve)
    throw Exception("TCNMonohullGenerator.GetSectionArea - Section Area Function not defined");
  return FSectionAreaCurve->Area(X);
}

const TSectionAreaFunction* TCNMonohullGenerator::SectionAreaCurve() const { return FSectionAreaCurve.get(); }

void TCNMonohullGenerator::ClearGenerated() {
  // A curve of an earlier draught would shape the sections of this one without a word.
  FSectionAreaCurve.reset();
  FStationPercents.clear();
  FManifold->Clear();
  ClearLoftCurves();
  FWaterlineRefinementSections.clear();
  FTangentRefinementSections.clear();
}

void TCNMonohullGenerator::Generate() {
  FAddStations = FShoulderAsCurve = FWaterlineToCurve = FFitStretches = false;
  GenerateToCurve();
  AskShoulderItsCurve();
  AskWaterlineItsCurve();
  AskStretchesTheirCurve();
}

void TCNMonohullGenerator::GenerateToCurve() {
  if (!GenerateWithEnds()) AddStationsToCurve();
}

bool TCNMonohullGenerator::OnShoulder(double X) const {
  return GetSectionArea(X) >= MhgShoulder * FSectionAreaSummary.MaxSectionArea;
}

void TCNMonohullGenerator::AskShoulderItsCurve() {
  // A station beside the middle body is asked no more than a fair section fills of its frame, and
  // what it may not hold goes to the stations towards the ends, which may not hold it either. The
  // closed ship at 2.5 m asked its station at X 36.5 for 0.908 of its frame (its foot raised on the
  // flat of bottom), was held at 0.9, and its sections by the stern then held 1.6 % of the largest
  // less than the curve asks (X 18.9); asked what the curve asks there, the hull keeps within 1 %.
  // The hull is made again so only where what was withheld could make up its miss beyond the
  // tolerance (both in multiples of it), and kept when it follows its curve more closely and stands
  // no further outside its form, below it or across its lines; else the first hull is made again.
  // The kept hull keeps the flag it was made with: a later search that goes back to it makes it
  // again as it was. Made again with its shoulder held to a fair section's fill, the closed ship's
  // hull at 2.35 m departed 2.4 % of its largest section from its curve where the hull measured
  // (and named in the warning) departed 1.4 %.
  if (!(FHullMiss > 1) || !(FShoulderWithheld > FHullMiss - 1)) return;
  KeepCloserHull([this] {
    FShoulderAsCurve = true;
    GenerateToCurve();
  });
}

void TCNMonohullGenerator::AskWaterlineItsCurve() {
  // The design waterline passes through one section made to the curve, midway between the middle
  // body and each end, and its fit is free beyond it: by a fine end it may narrow faster than the
  // curve's areas fall, and the sections there, held to its breadth, cannot hold what the curve
  // asks. The closed small ship at 1.8 m: at X 12.8 the waterline stood 2.05 m out and the station
  // 0.49 m deep on the rising stern, a frame of 2.0 m² where the curve asked 2.21, and every other
  // search left its sections by the stern 3.7 % of the largest short of the curve (1.9 % with this
  // one; at 1.7 m 3.7 % as well, and within 1 % with it). A hull still off its curve, short of it
  // towards an end or departing most beyond one of those midway sections, is made once more, its
  // waterline also passing through sections made to the curve further towards the ends, and kept
  // when it follows its curve more closely and stands no further outside its form, below it or
  // across its lines; else the first hull is made again. (Tried on every hull still off its curve,
  // it mended one draught more of the two hundred the samples were measured at, and the generator
  // tests took half as long again: their small networks rarely follow their curves.)
  if (!(FHullMiss > 1)) return;
  const bool Free = FWorstDepartureX < FWaterlineMidAft || FWorstDepartureX > FWaterlineMidFwd;
  if (!FShortAft && !FShortFwd && !Free) return;
  KeepCloserHull([this] {
    FWaterlineToCurve = true;
    FAddStations = FShoulderAsCurve = false;
    GenerateToCurve();
    AskShoulderItsCurve();
  });
}

void TCNMonohullGenerator::AskStretchesTheirCurve() {
  // The fit corrects the stations' requests until the hull holds the curve's volume and centre,
  // and stops there: a station's stretch may then hold on average a little more or less than the
  // curve asks, and the station search, led by where such a hull departs most, may add stations
  // where they do not help. The closed small ship at 1.3 m swelled 1.9 % of its largest section
  // past its curve aft of its station at X 19.7 and sagged 1.8 % forward of it; the station added
  // aft of it left the hull further off (4.6 times the tolerance) and the search stopped there. A
  // hull still off its curve is made once more, its fit holding every station's stretch to the
  // curve on average as well (within MhgStretchDeparture of the largest section), and kept when it
  // follows its curve more closely and stands no further outside its form, below it or across its
  // lines (by a tenth, while still off its curve: see MhgCloserGain); else the first hull is made
  // again. Only a hull less than MhgStretchesMiss times its tolerance off is made so. Fitted so,
  // the closed ship is at first further off (2.40 times the tolerance) but departs most forward of
  // the station, where stations added at X 23.1, 17.7, 18.7 and 21.4 keep it within 1 %.
  if (!(FHullMiss > 1) || !(FHullMiss < MhgStretchesMiss)) return;
  KeepCloserHull(
      [this] {
        const MhgFlagWhile Stretches(FFitStretches), Adding(FAddStations);
        GenerateOnce();
      },
      MhgCloserGain);
}

void TCNMonohullGenerator::KeepCloserHull(const std::function<void()>& AMake, double AGain) {
  const double FirstMiss = FHullMiss;
  const THullOutside First = HullOutsideForm(true);
  const THullRecipe FirstHull = Recipe();
  const MhgFlagWhile Again(FRegenerating);
  try {
    FGenerationWarning.clear();
    AMake();
    const bool Closer = FHullMiss > 0 && FHullMiss < (FHullMiss > 1 ? AGain : 1.0) * FirstMiss;
    if (Closer && HullOutsideForm(true).NoWorseThan(First)) return;
  } catch (const std::exception&) {
  }
  MakeAgain(FirstHull);
}

void TCNMonohullGenerator::AddStationsToCurve() {
  // A hull whose sections still depart from its curve between two generation stations is made
  // once more, the curve's ends as chosen, with stations added where it departs (see
  // GenerateHullToCurve).
  if (!(FHullMiss > 1) || !std::isfinite(FWorstDepartureX)) return;
  const THullRecipe Had = Recipe();
  const MhgFlagWhile Again(FRegenerating), Adding(FAddStations);
  try {
    GenerateOnce();
  } catch (const std::exception&) {
    // The hull it had is kept.
    FAddStations = false;
    MakeAgain(Had);
  }
}

bool TCNMonohullGenerator::GenerateWithEnds() {
  // Where the keel rises through the waterplane by the stern or the stem, each section towards
  // that end loses depth as well as breadth, and its area falls to nothing along the base line;
  // a curve that leaves the base line at the slope its fullness gives asks more of the last
  // sections than the form holds, and the hull, held to the curve's volume, makes up the rest in
  // a bulge beside them. A hull that falls short so is made again from a curve that meets the
  // base line tangentially at those ends (the targets still met, the sections inboard asked for
  // the rest), and the second hull is kept when it follows its curve more closely. First the run
  // and the entrance keep the volumes they had in the first curve (where no target fixes the
  // split between them), so that what a fine entrance cannot hold by the stem is held by the
  // entrance's own sections rather than by a fuller run, whose shoulder swells past the outline.
  // Such a hull may still depart inboard of the end, which it now follows, until stations are
  // added there: it is kept when, with them, it follows its curve within the tolerance and stands
  // no further outside its form, below it or across its lines than the first hull. Else the rest
  // goes where the curve's fairness puts it. At X 82.7 by the small ship's stem the section, 0.69 m
  // deep on the rising stem and 0.54 m wide at the waterline, held 0.32 (about the triangle
  // between them) where the first curve asked 0.63, as much as the rectangle of its frame.
  FFineAft = FFineFwd = FHoldRunVolume = false;
  FHeldAft = FHeldFwd = TMVector{std::numeric_limits<double>::quiet_NaN(), 0, 0};
  FFirstRunVolume = std::numeric_limits<double>::quiet_NaN();
  GenerateOnce();
  if (!(FHullMiss > 1) || !(FShortAft || FShortFwd)) return false;
  if (FSectionAreaCurve) FFirstRunVolume = FSectionAreaCurve->VolumeAft();
  const THullRecipe FirstHull = Recipe();
  const bool HoldSplit = !FConstraints.Contains(gcLCB) && !FConstraints.Contains(gcCpAft) &&
                         !FConstraints.Contains(gcCpFwd) && std::isfinite(FFirstRunVolume);
  const double FirstMiss = FHullMiss;
  const THullOutside First = HullOutsideForm();
  const double FirstCrossing = HoldSplit ? LinesCrossing() : 0;
  const bool ShortAft = FShortAft, ShortFwd = FShortFwd;
  const MhgFlagWhile Again(FRegenerating);
  const auto Sound = [&] {
    return FHullMiss > 0 && HullOutsideForm().NoWorseThan(First);
  };
  // The hull that kept the run's volume, where it came closer to its curve than the first hull and
  // stood no further outside its form, nor across its lines, without reaching the tolerance.
  std::optional<THullRecipe> HeldRun;
  for (const bool Hold : {true, false}) {
    if (Hold && !HoldSplit) continue;
    FFineAft = ShortAft;
    FFineFwd = ShortFwd;
    FHoldRunVolume = Hold;
    FGenerationWarning.clear();
    try {
      GenerateOnce();
      // Not at the price of a hull that stands further outside its form or lower below it.
      if (!Sound()) continue;
      if (!Hold) {
        if (FHullMiss < FirstMiss) {
          HoldFineEndsToHull(HoldSplit);
          return false;
        }
        continue;
      }
      // Stations inboard help only once the fine end itself follows its curve.
      if (FHullMiss > 1 && !FShortAft && !FShortFwd) AddStationsToCurve();
      if (Sound() && LinesCrossing() <= FirstCrossing + 1e-4) {
        if (FHullMiss <= 1) return false;
        if (FHullMiss < FirstMiss) HeldRun = Recipe();
      }
    } catch (const std::exception&) {
    }
  }
  // When only the hull that kept the run's volume came closer, it is not thrown away: the first
  // hull is given its stations, and the other is made again when it stays at least a fifth closer
  // to its curve than that. Its curve is another curve, and a hull only just closer by this measure
  // may well be no better a hull. The yacht at 4.8 m went back to the first hull, whose sections by
  // the stem fell 3.0 % of its largest section short of the curve even with its stations, where the
  // hull that kept the run's volume follows it within 1.7 %.
  if (HeldRun) {
    MakeAgain(FirstHull);
    AddStationsToCurve();
    if (HeldRun->HullMiss < 0.8 * FHullMiss) MakeAgain(*HeldRun);
    return true;
  }
  MakeAgain(FirstHull);
  return false;
}

void TCNMonohullGenerator::HoldFineEndsToHull(bool AHoldSplit) {
  // A curve meeting the base line tangentially at a fine end may still ask the sections a little
  // inboard of it for more than the form holds there: the end's frame is shallow and the lines
  // lofted between its first two stations hold less than either station. The yacht at 2 m held
  // 1.29 at X 82.6 by its stem, 2.0 % of its largest section short of the curve, and at 4 m 3.06
  // at X 15.7 by its stern, 3.5 % short. The curve is made once more to pass through what the
  // hull held where it fell shortest (unless a flat of side's section fixes the piece's through
  // point there), first keeping the run's volume as the first curve had it; the rest of the
  // volume then goes where the curve's fairness puts it, towards the middle body, instead of into
  // a bulge of the stations beside the end. It is kept when the hull follows its curve more
  // closely and stands no further outside its form, below it or across its lines.
  if (!(FHullMiss > 1) || !(FShortAft || FShortFwd)) return;
  const TMVector None{std::numeric_limits<double>::quiet_NaN(), 0, 0};
  const TMVector Aft = FShortAft && !FConstraints.Contains(gcFOSAft) ? FShortAftAt : None;
  const TMVector Fwd = FShortFwd && !FConstraints.Contains(gcFOSFwd) ? FShortFwdAt : None;
  if (!std::isfinite(Aft.X) && !std::isfinite(Fwd.X)) return;
  const double FirstMiss = FHullMiss;
  THullOutside First = HullOutsideForm();
  First.Crossing = LinesCrossing();
  const THullRecipe Tangential = Recipe();
  std::optional<THullRecipe> BestHull;
  // Both ways are tried and the closer one is kept: the closed small ship at 1.5 m kept the first
  // (2.26 times the tolerance) where the second follows its curve within 1.55.
  std::optional<bool> Best;
  double BestMiss = FirstMiss;
  for (const bool Hold : {true, false}) {
    if (Hold && !AHoldSplit) continue;
    FHeldAft = Aft;
    FHeldFwd = Fwd;
    FHoldRunVolume = Hold;
    try {
      FGenerationWarning.clear();
      GenerateOnce();
      THullOutside Second = HullOutsideForm();
      Second.Crossing = LinesCrossing();
      if (FHullMiss > 0 && FHullMiss < BestMiss && Second.NoWorseThan(First)) {
        Best = Hold;
        BestMiss = FHullMiss;
        BestHull = Recipe();
      }
    } catch (const std::exception&) {
    }
  }
  // The second way, which does not hold the run's volume, is the hull made last; else the closer
  // hull, or the tangential curve's, is made again.
  if (Best && !*Best) return;
  MakeAgain(Best ? *BestHull : Tangential);
}

TCNMonohullGenerator::THullRecipe TCNMonohullGenerator::Recipe() const {
  return {FFineAft,         FFineFwd,         FHoldRunVolume, FShoulderAsCurve,  FWaterlineToCurve, FFirstRunVolume,
          FHeldAft,         FHeldFwd,         FStationPercents, FSectionRequests, FHullMiss,
          FWorstDepartureX, FShoulderWithheld, FShortAft,     FShortFwd,         FShortAftAt,
          FShortFwdAt,      FGenerationWarning};
}

void TCNMonohullGenerator::MakeAgain(const THullRecipe& ARecipe) {
  FFineAft = ARecipe.FineAft;
  FFineFwd = ARecipe.FineFwd;
  FHoldRunVolume = ARecipe.HoldRunVolume;
  FFirstRunVolume = ARecipe.FirstRunVolume;
  FHeldAft = ARecipe.HeldAft;
  FHeldFwd = ARecipe.HeldFwd;
  FShoulderAsCurve = ARecipe.ShoulderAsCurve;
  FWaterlineToCurve = ARecipe.WaterlineToCurve;
  const MhgFlagWhile Again(FRegenerating);
  {
    struct TRemaking {
      TCNMonohullGenerator& G;
      ~TRemaking() { G.FRemaking = nullptr; }
    } Remaking{*this};
    FRemaking = &ARecipe;
    GenerateOnce();
  }
  TakeMeasures(ARecipe);
}

void TCNMonohullGenerator::TakeMeasures(const THullRecipe& ARecipe) {
  FHullMiss = ARecipe.HullMiss;
  FWorstDepartureX = ARecipe.WorstDepartureX;
  FShoulderWithheld = ARecipe.ShoulderWithheld;
  FShortAft = ARecipe.ShortAft;
  FShortFwd = ARecipe.ShortFwd;
  FShortAftAt = ARecipe.ShortAftAt;
  FShortFwdAt = ARecipe.ShortFwdAt;
  FGenerationWarning = ARecipe.Warning;
}

void TCNMonohullGenerator::MakeSections(const std::vector<double>& AAreaCorrections,
                                        std::vector<double>* ACapacities) {
  FSectionRequests.Corrections = AAreaCorrections;
  FSectionRequests.Capacities.reset();
  if (ACapacities != nullptr) FSectionRequests.Capacities = *ACapacities;
  GenerateSections(AAreaCorrections, ACapacities);
}

void TCNMonohullGenerator::RemakeSections(const TSectionRequests& ARequests) {
  // Copied first: ARequests may be the record MakeSections rewrites.
  const std::vector<double> Corrections = ARequests.Corrections;
  std::optional<std::vector<double>> Capacities = ARequests.Capacities;
  ClearLoftCurves();
  FFailedStation = StationPercents().size();
  MakeSections(Corrections, Capacities ? &*Capacities : nullptr);
  GenerateLoftCurves();
}

TCNMonohullGenerator::THullOutside TCNMonohullGenerator::HullOutsideForm(bool AWhole) {
  // The searches ask again of a hull they measured before (the hull they go on from, and the one
  // they keep): one measure serves each hull, both up to the deck and up to the draught.
  if (FMeasured.Serial != FHullSerial) FMeasured = THullMeasured(FHullSerial);
  if (!FMeasured.HasOutside) {
    MeasureHullOutsideForm();
    FMeasured.HasOutside = true;
  }
  THullOutside Worst = AWhole ? FMeasured.Whole : FMeasured.Immersed;
  if (AWhole) Worst.Crossing = LinesCrossing();
  return Worst;
}

void TCNMonohullGenerator::MeasureHullOutsideForm() {
  std::vector<std::unique_ptr<TPolyline>> Form;
  for (int I = 0; I < FCurves->Count(); ++I)
    if (TCNCurve* Curve = FCurves->GetCurve(I))
      if (auto Line = Curve->BSpline().BSpline().ResultLine()) Form.push_back(std::move(Line));
  const TMaxMin Box = FCurves->Size();
  THullOutside& Whole = FMeasured.Whole;
  THullOutside& Immersed = FMeasured.Immersed;
  Whole = Immersed = {};
  for (int I = 1; I < 100; ++I) {
    const double X = Box.MinX + I * (Box.MaxX - Box.MinX) / 100;
    if (const std::unique_ptr<TPolyline> Section = GenerateSection(X)) {
      for (THullOutside* Worst : {&Whole, &Immersed}) {
        const auto [Outside, Below] =
            MhgOutsideForm(Form, *Section, X, Worst == &Whole ? std::numeric_limits<double>::max() : FDraught);
        Worst->Outside = std::max(Worst->Outside, Outside);
        Worst->Below = std::max(Worst->Below, Below);
      }
    }
  }
  const TMaxMin& Lines = FFormBox;
  const double Depth = Lines.MaxZ - Lines.MinZ;
  for (TCNLoftCurves* Family : {&FSections, &FWaterlines, &FButtocks})
    for (int I = 0; I < Family->Count(); ++I)
      if (const std::unique_ptr<TPolyline> Line = MhgLoftPolyline(*Family->GetCurve(I)))
        for (int J = 0; J < Line->Count(); ++J) {
          const TRPoint& P = *Line->GetPoint(J);
          Whole.Lines = std::max({Whole.Lines, (P.Y - Lines.MaxY) / Depth, (Lines.MinY - P.Y) / Depth,
                                  (P.Z - Lines.MaxZ) / Depth, (Lines.MinZ - P.Z) / Depth});
        }
  Immersed.Lines = Whole.Lines;
}

double TCNMonohullGenerator::LinesCrossing() {
  if (FMeasured.Serial != FHullSerial) FMeasured = THullMeasured(FHullSerial);
  if (!FMeasured.HasCrossing) {
    const double Length = FFormBox.MaxX - FFormBox.MinX;
    FMeasured.Crossing =
        Length > 0 ? MhgFamiliesCrossingMismatch({&FSections, &FButtocks, &FWaterlines}) / Length : 0;
    FMeasured.HasCrossing = true;
  }
  return FMeasured.Crossing;
}

void TCNMonohullGenerator::GenerateOnce() {
  FShortAft = FShortFwd = false;
  FShoulderWithheld = 0;
  FHullMiss = 0;
  FWorstDepartureX = std::numeric_limits<double>::quiet_NaN();
  ClearGenerated();
  FFormBox = MhgFormBox(*FCurves);
  FKeelProfile = MhgKeelProfile(*FCurves, FFormBox);
  auto Topology = std::make_unique<TCNMonohullTopology>(FCurves.get());
  FTopology = Topology.get();
  try {
    if (FUpdateStages != gsTopology) {
      TCNCurves Working;
      Working.Add(FTopology->TopologyCurves());
      GenerateStages(Working);
    }
  } catch (...) {
    FTopology = nullptr;
    throw;
  }
  FTopology = nullptr;
  Topology.reset();
  FSize = FCurves->Size();
  if (FCurvesIntersections.Count() > 0) FSize.Add(FCurvesIntersections.Size());
}

void TCNMonohullGenerator::GenerateStages(TCNNodes& AWorking) {
  TCNCurves Extra;
  for (int I = 0; I < FCurves->Count(); ++I) {
    TCNCurve* Curve = FCurves->GetCurve(I);
    if (Curve == nullptr || AWorking.Contains(Curve) || Curve->RibbonTangentType() == rtcNone) continue;
    AWorking.Add(Curve);
    Extra.Add(Curve);
  }
  // Without its network of faces, or with a curve left off it, there is no hull to loft: say so
  // rather than leave an empty hull that measures nothing.
  if (!BuildCurveManifold(FTopology->TopologyCurves(), *FManifold))
    throw Exception("TCNMonohullGenerator.Generate - The form's curves do not close into a network of faces, "
                    "so no hull can be lofted from them");
  for (int I = 0; I < Extra.Count(); ++I) {
    auto* Curve = static_cast<TCNCurve*>(Extra.GetNode(I));
    if (!InsertCurveIntoManifold(*Curve, &AWorking, *FManifold))
      throw Exception("TCNMonohullGenerator.Generate - The curve " + Curve->Name() +
                      " does not run across the faces of the form's network from one of its curves to another");
  }

  if (FUpdateStages >= gsInitialTangents) GenerateTangents(AWorking);
  if (!FHasDraught) {
    FDraught = (FTopology->Size().MaxZ + FTopology->Size().MinZ) / 2;
    FHasDraught = true;
  }
  // A waterplane all but on the deck cuts the sides where they meet it: the design waterline runs a
  // hair's breadth below the deck, and the sections shaped between the two swell past the deck's
  // edge. The closed small ship at 5.999 m (its deck at 6) stood 0.011 of its depth outside the
  // deck by the flat of side's end with nothing said; at 5.994 and below it keeps within it.
  const double Depth = FFormBox.MaxZ - FFormBox.MinZ;
  if (FUpdateStages >= gsSectionArea && FDraught <= FFormBox.MaxZ &&
      FDraught > FFormBox.MaxZ - MhgDeckClearance * Depth)
    throw Exception("TCNMonohullGenerator.Generate - The design draught " + FloatToStrFixed(FDraught, 3) +
                    " lies within a thousandth of the form's depth of its top at " + FloatToStrFixed(FFormBox.MaxZ, 3) +
                    ", too close to the deck for the hull to be lofted below it");
  if (FUpdateStages >= gsInitialWaterline) {
    TCNWaterlineGenerator Waterline;
    if (Waterline.GenerateConnections(FDraught, *FManifold, *FTopology, nullptr)) {
      Waterline.CreateEdges(*FManifold);
      if (FUpdateStages >= gsSectionArea) GenerateSectionAreaCurve(Waterline);
      if (FUpdateStages >= gsWaterline) GenerateDesignWaterline(Waterline);
    } else if (FUpdateStages >= gsSectionArea) {
      throw Exception("TCNMonohullGenerator.Generate - The waterplane at the design draught " +
                      FloatToStrFixed(FDraught, 3) + " does not cut the form from its stern to its stem, "
                      "so there is no section area curve to loft the hull to");
    }
  }
  if (FUpdateStages >= gsUpdateTangents) GenerateTangents(AWorking);
  if (FUpdateStages >= gsRefineTangents) RefineTangents();
  if (FUpdateStages >= gsAll && AreaMatched())
    GenerateHullToCurve();
  else {
    if (FUpdateStages >= gsGenerateSections) GenerateSections({});
    if (FUpdateStages >= gsAll) GenerateLoftCurves();
  }
}

void TCNMonohullGenerator::GenerateTangents(TCNNodes& AWorking) {
  const auto EdgesByCurve = CrossBoundaryEdgesByCurve(*FManifold);
  const std::vector<TCNEdge*> NoEdges;
  for (int I = 0; I < AWorking.Count(); ++I)
    if (auto* Curve = dynamic_cast<TCNCurve*>(AWorking.GetNode(I))) {
      const auto Edges = EdgesByCurve.find(Curve);
      GenerateCrossBoundaryTangents(Curve, *FManifold, false, nullptr,
                                    Edges != EdgesByCurve.end() ? &Edges->second : &NoEdges);
    }
}

std::unique_ptr<TCNSectionGenerator> TCNMonohullGenerator::MakeSection(double X, TCNIntersectionPoints& APoints,
                                                                       int ATangentOption, int AGenerateOption,
                                                                       double ARequiredArea, bool AHasRequiredArea,
                                                                       std::optional<double> AFloor) {
  const TMPlane Plane = LoftPlaneToPlane({lpX, X});
  APoints.Intersect(*FManifold, Plane, FTopology, nullptr, esAny, 0);
  if (APoints.Count() > 1) {
    APoints.SortNearest();
    APoints.RemoveDuplicates();
    APoints.ArrangeBottomFirst();
  }
  auto Section = std::make_unique<TCNSectionGenerator>(&APoints);
  Section->SetTangentOption(static_cast<TCNSectionTangentOption>(ATangentOption));
  Section->SetGenerateOption(static_cast<TCNSectionGenerateOption>(AGenerateOption));
  Section->SetDraught(FDraught);
  const TMaxMin& Bounds = FFormBox;
  Section->SetFormBox(Bounds);
  TMaxMin Outline;
  if (MhgSectionOutline(APoints, Bounds, X, Outline)) Section->SetOutlineBreadth(Outline.MaxY);
  if (AHasRequiredArea) Section->SetRequiredSectionArea(ARequiredArea);
  if (AFloor) Section->SetFloor(*AFloor);
  if (APoints.Count() > 0) Section->Generate();
  return Section;
}

void TCNMonohullGenerator::GenerateSectionAreaCurve(TCNWaterlineGenerator& AWaterline) {
  TMVector Root, Tip;
  double Lateral = 0;
  const bool HasBulb = FTopology->CalculateBulbGeometry(Root, Tip, Lateral);
  const TMaxMin& Box = FTopology->Size();
  TSectionAreaSummary& S = FSectionAreaSummary;
  const double PreviousCb = S.Cb;
  S.XFwd = FTopology->CalculateDWLForward(FDraught);
  S.XAft = FTopology->CalculateDWLAft(FDraught);
  S.XPMBFwd = FTopology->PMBF();
  S.XPMBAft = FTopology->PMBA();
  S.MaxSectionArea = FTopology->CalculateMidshipSectionArea(FDraught);
  S.Breadth = 2 * (Box.MaxY - Box.MinY);
  S.Draught = FDraught;
  S.Depth = Box.MaxZ - Box.MinZ;
  S.Cm = S.Draught * S.Breadth != 0 ? S.MaxSectionArea / (S.Draught * S.Breadth) : 0;
  // A transom raked forward below the water (its top aft, its foot forward of the waterline's
  // aft end) cuts every section between the two: none holds the transom's area until its foot,
  // and a curve that asked for that area at the waterline's end would ask the sections beside it
  // for what the drawn transom leaves no room for. The curve starts at the foot. The wedge aft of
  // it is the drawn transom's, taken as rising evenly from nothing at the waterline's end to the
  // transom's area at the foot: the curve holds the targets less the wedge, its fullness targets
  // keep meaning the waterline's length, and the summary holds the curve with the wedge.
  const double TransomArea = FTopology->CalculateTransomArea(FDraught);
  const double XWaterlineAft = S.XAft;
  const double XTransomFoot = TransomArea > 0 ? FTopology->CalculateTransomForwardX(FDraught) : S.XAft;
  const bool FootForward = XTransomFoot > S.XAft + 1e-6 * std::max(1.0, Box.MaxX - Box.MinX) && XTransomFoot < S.XPMBAft;
  const double WedgeVolume = FootForward ? TransomArea * (XTransomFoot - XWaterlineAft) / 2 : 0;
  const double WedgeX = XWaterlineAft + 2 * (XTransomFoot - XWaterlineAft) / 3;
  if (FootForward) S.XAft = XTransomFoot;

  FSectionAreaCurve = std::make_unique<TSectionAreaGenerator>(S);
  TSectionAreaGenerator& Curve = *FSectionAreaCurve;
  Curve.SetControlPointCount(8);
  const double TargetVolume = (S.XFwd - XWaterlineAft) * FCp * S.MaxSectionArea;
  if (FConstraints.Contains(gcCp)) Curve.SetVolume(TargetVolume - WedgeVolume);
  if (FConstraints.Contains(gcLCB))
    Curve.SetLCB(FConstraints.Contains(gcCp) && FootForward
                     ? (FLCB * TargetVolume - WedgeX * WedgeVolume) / (TargetVolume - WedgeVolume)
                     : FLCB);
  if (FConstraints.Contains(gcCpAft))
    Curve.SetVolumeAft((S.XPMBAft - XWaterlineAft) * FCpAft * S.MaxSectionArea - WedgeVolume);
  if (FConstraints.Contains(gcCpFwd)) Curve.SetCpFwd(FCpForward);
  if (HasBulb) {
    Curve.SetBulbLength(Tip.X - S.XFwd);
    Curve.SetBulbArea(S.MaxSectionArea * TKrachtBulbDiagrams::CvprToCabt(TKrachtBulbDiagrams::CbToCvpr(PreviousCb)));
  }
  Curve.SetTransomArea(TransomArea);
  Curve.SetFineEnds(FFineAft && !(Curve.TransomArea() > 0), FFineFwd && !HasBulb);
  if (FHoldRunVolume && (Curve.FineAft() || Curve.FineFwd()) && std::isfinite(FFirstRunVolume))
    Curve.SetVolumeAft(FFirstRunVolume);
  if (Curve.FineAft() && std::isfinite(FHeldAft.X)) Curve.SetThroughPointAft(FHeldAft);
  if (Curve.FineFwd() && std::isfinite(FHeldFwd.X)) Curve.SetThroughPointFwd(FHeldFwd);

  // The investigations cut the network alone, the same for every generation of one update: the
  // console hears them once.
  const auto Investigated = [this](const char* AFormat, double X, double AArea) {
    if (!FRegenerating) GlobalConsole->Writeln(AFormat, X, AArea);
  };
  const auto Investigate = [this](double X, TCNSectionGenerateOption AOption, double& AArea) {
    TCNIntersectionPoints Points;
    auto Section = MakeSection(X, Points, toNetworkTangents, AOption, 0, false);
    if (Section->Count() == 0) return false;
    AArea = Section->SectionArea(FDraught).Area;
    return true;
  };
  // Where the flat of side ends on a midship section (or inside the middle body) the section
  // there is the midship section itself: the curve holds its area already, and a cut in that
  // section's own plane would miss the section and ask the curve for a second, smaller area at
  // the same station, which no curve can meet. So too within a thousandth of the length of it: a
  // waterplane at the height of a flat of side's straight run leaves the flat where the flat
  // begins to rise, a hair past the midship section (the fine small ship at 2 m, X 50.005), and
  // the cut there held 18.10 where the midship section holds 18.38, a fall of 1.5 % in 5 mm that
  // left the curve's Newton system singular and the hull not generated.
  const double MiddleBodyTolerance = 1e-3 * std::max(1.0, Box.MaxX - Box.MinX);
  const auto InMiddleBody = [&](double X) {
    return X >= S.XPMBAft - MiddleBodyTolerance && X <= S.XPMBFwd + MiddleBodyTolerance;
  };
  double A = 0;
  if (FConstraints.Contains(gcFOSFwd) && AWaterline.PMBFwdPoint() != nullptr) {
    const double X = AWaterline.PMBFwd().X;
    if (InMiddleBody(X))
      Investigated("Forward Section Investigation (%0.3f): %0.3f", X, S.MaxSectionArea);
    else if (Investigate(X, goGenerate, A)) {
      Curve.SetThroughPointFwd(TMVector{X, A, 0});
      Investigated("Forward Section Investigation (%0.3f): %0.3f", X, A);
    }
  }
  if (FConstraints.Contains(gcFOSAft) && AWaterline.PMBAftPoint() != nullptr) {
    const double X = AWaterline.PMBAft().X;
    if (InMiddleBody(X))
      Investigated("Aft Section Investigation (%0.3f): %0.3f", X, S.MaxSectionArea);
    else if (Investigate(X, goGenerate, A)) {
      Curve.SetThroughPointAft(TMVector{X, A, 0});
      Investigated("Aft Section Investigation (%0.3f): %0.3f", X, A);
    }
  }
  if (HasBulb && !FConstraints.Contains(gcBulbArea)) {
    const double X = S.XFwd + 0.05 * (Tip.X - S.XFwd);
    if (Investigate(X, goInterpolate, A)) {
      Curve.SetBulbArea(A);
      Investigated("Bulb Section Investigation (%0.3f): %0.3f", X, A);
    }
  }
  // A curve that missed its targets would shape every section of the hull to the wrong areas,
  // and its summary (the targets' conversions and the panel) would hold whatever the failed
  // iteration left: the generation stops there and the summary stays as it was.
  const bool Failed = Curve.Generate(false);
  TSectionAreaSummary Result = Curve.SectionAreaSummary();
  if (FootForward) {
    const auto WithWedge = [&](double& AVolume, double& ACentre) {
      ACentre = (ACentre * AVolume + WedgeX * WedgeVolume) / (AVolume + WedgeVolume);
      AVolume += WedgeVolume;
    };
    WithWedge(Result.Volume, Result.LCB);
    WithWedge(Result.VolumeRun, Result.LCBRun);
    Result.XAft = XWaterlineAft;
    const double Length = Result.XFwd - Result.XAft;
    Result.Cp = Result.Volume / (Length * Result.MaxSectionArea);
    Result.CpRun = Result.VolumeRun / ((Result.XPMBAft - Result.XAft) * Result.MaxSectionArea);
    if (Result.Draught > 0 && Result.Breadth > 0) Result.Cb = Result.Volume / (Length * Result.Breadth * Result.Draught);
  }
  if (Failed || !MhgSummaryIsFinite(Result)) {
    const std::string Reason = Curve.FailureReason().empty() ? "" : ": the curve " + Curve.FailureReason();
    FSectionAreaCurve.reset();
    throw Exception("TCNMonohullGenerator.GenerateSectionAreaCurve - The section area curve did not converge "
                    "(draught " + FloatToStrFixed(FDraught, 3) + ", " + MhgTargetsText(Targets()) + ")" + Reason +
                    "; the hull was not generated");
  }
  // A full form's fairest curve can meet its volume by bulging above the midship section or by a
  // run or entrance that swells again towards the ends; sections generated to it would stand
  // outside the form. Such a curve is refused the same way.
  double Station = 0;
  const char* Fault = MhgSectionAreaCurveFault(Curve, Result, Station);
  if (Fault != nullptr) {
    FSectionAreaCurve.reset();
    throw Exception("TCNMonohullGenerator.GenerateSectionAreaCurve - The section area curve " + std::string(Fault) +
                    " at X " + FloatToStrFixed(Station, 3) + " (draught " + FloatToStrFixed(FDraught, 3) + ", " +
                    MhgTargetsText(Targets()) + "); the hull was not generated");
  }
  FSectionAreaSummary = Result;
}

void TCNMonohullGenerator::GenerateDesignWaterline(TCNWaterlineGenerator& AWaterline) {
  TFrenetFrame BowFrame{}, SternFrame{};
  bool HasBow = false, HasStern = false;
  const TMPlane Waterplane = LoftPlaneToPlane({lpZ, FDraught});
  // The section at X made to the curve, its waterline breadth its own (it reads the crossings in
  // APoints, which must outlive it); a copy of it is kept to be shown.
  const auto SectionToCurve = [&](double X, TCNIntersectionPoints& APoints) {
    auto Section = MakeSection(X, APoints, toCurveTangentsOnly, goGenerateAreaOptimiseWL, GetSectionArea(X), true);
    auto Copy = std::make_unique<TBSpline>();
    Copy->Assign(Section->Curve());
    FWaterlineRefinementSections.push_back(std::move(Copy));
    return Section;
  };
  const auto EndSection = [&](double X, bool ABow) {
    TCNIntersectionPoints Points;
    const auto Section = SectionToCurve(X, Points);
    const TMVector P{X, Section->HalfBreadth(FDraught), FDraught};
    if (ABow) {
      AWaterline.SetBowPoint(P);
      BowFrame = Section->FrenetAtIntersection(Waterplane);
      HasBow = true;
    } else {
      AWaterline.SetSternPoint(P);
      SternFrame = Section->FrenetAtIntersection(Waterplane);
      HasStern = true;
    }
  };
  FWaterlineMidFwd = (AWaterline.PMBFwd().X + AWaterline.Fwd().X) / 2;
  FWaterlineMidAft = (AWaterline.Aft().X + AWaterline.PMBAft().X) / 2;
  EndSection(FWaterlineMidFwd, true);
  EndSection(FWaterlineMidAft, false);
  if (FWaterlineToCurve) {
    // Further points towards the ends, each at the breadth its section made to the curve takes at
    // the draught, within the form's outline (see AskWaterlineItsCurve). Of the places tried on the
    // shipped samples these failed no generation; with a point a quarter of the way out, or at
    // 0.95, most generations failed, a section inboard of them no longer reaching its area.
    for (const double Part : {0.75, 0.9})
      for (const bool Bow : {true, false}) {
        const double From = Bow ? AWaterline.PMBFwd().X : AWaterline.PMBAft().X;
        const double X = From + Part * ((Bow ? AWaterline.Fwd().X : AWaterline.Aft().X) - From);
        TCNIntersectionPoints Points;
        double Y = SectionToCurve(X, Points)->HalfBreadth(FDraught);
        if (!std::isfinite(Y)) continue;
        if (const std::optional<double> Outline = LoftKeelAt(FKeelProfile, X, 1)) Y = std::min(Y, *Outline);
        if (Bow)
          AWaterline.AddBowPoint({X, Y, FDraught});
        else
          AWaterline.AddSternPoint({X, Y, FDraught});
      }
  }
  AWaterline.SetFormBox(FFormBox);
  AWaterline.SetFormProfile(FKeelProfile);
  AWaterline.Generate(FDraught, *FManifold, *FTopology);
  const auto Ribbon = [](TEdge* AEdge, const TFrenetFrame& AFrame) {
    auto* Edge = dynamic_cast<TCNEdge*>(AEdge);
    if (Edge == nullptr) return;
    TCNEdgeTangentRibbon R(Edge);
    R.Add(AFrame.Point, AFrame.Tangent);
    R.Apply();
  };
  if (HasBow) Ribbon(AWaterline.BowEdge(), BowFrame);
  if (HasStern) Ribbon(AWaterline.SternEdge(), SternFrame);
}

void TCNMonohullGenerator::RefineTangents() {
  // A section lies in the plane the refinement cuts at its own X, so refining it would install
  // an in-plane tangent across it; the two ends of a parallel middle body are midship sections
  // as much as a single one.
  const TCNFormTopologyIdents Skipped{tiCentreline,     tiFlatOfSide,            tiFlatOfBottom,      tiMidshipSection,
                                      tiMidshipSectionForward, tiMidshipSectionAft, tiTransom,   tiSection};
  std::vector<TEdge*> Edges;
  for (int I = 0; I < FManifold->Edges().Count(); ++I) Edges.push_back(FManifold->Edges().GetEdge(I));
  for (TEdge* E : Edges) {
    auto* Edge = dynamic_cast<TCNEdge*>(E);
    if (Edge == nullptr || Edge->CNCurve() == nullptr) continue;
    TCNCurve* Curve = Edge->CNCurve();
    const TCNRibbonTangentType Type = Curve->RibbonTangentType();
    if (Type == rtcX || Type == rtcY || Type == rtcZ || Type == rtcNormalToCurve || Type == rtcTangentialToCurve)
      continue;
    if ((FTopology->QueryTopologyIdent(Curve).ToBits() & Skipped.ToBits()) != 0) continue;
    RefineEdgeTangents(Edge, *FManifold, *FTopology, FTangentRefinementScheme, FDraught, &FTangentRefinementSections);
  }
}

bool TCNMonohullGenerator::AreaMatched() const {
  return FConstraints.Contains(gcCp) || FConstraints.Contains(gcLCB) || FConstraints.Contains(gcCpAft) ||
         FConstraints.Contains(gcCpFwd);
}

void TCNMonohullGenerator::GenerateSections(const std::vector<double>& AAreaCorrections,
                                            std::vector<double>* ACapacities) {
  ++FHullSerial;
  const TMaxMin Box = FCurves->Size();
  // Making sections changes no form curve: their drawn box is the one the generation took.
  const TMaxMin& FormBox = FFormBox;
  const TSectionAreaSummary& S = FSectionAreaSummary;
  const bool AreaMatched = this->AreaMatched();
  // An area-matched section is sound when it holds its area and stays within the form: a section
  // generator that did not converge returns its nominal section, or one that loops far outside
  // the hull, and a hull lofted through either is not the hull the curve designed. The tangents
  // at its ends are what the generator optimises; when the network's tangents cannot be met the
  // curves' own, and then none, are tried before the stage gives up.
  const double Margin = 0.05 * std::max({Box.MaxX - Box.MinX, Box.MaxY - Box.MinY, Box.MaxZ - Box.MinZ});
  const double AreaTolerance = 0.01;
  const auto Sound = [&](const TCNSectionGenerator& ASection, double ARequired, double AArea) {
    if (!std::isfinite(AArea)) return false;
    if (std::fabs(AArea - ARequired) > AreaTolerance * std::max(ARequired, 0.01 * S.MaxSectionArea)) return false;
    for (int I = 0; I < ASection.Count(); ++I) {
      const TBSpline* C = ASection.GetSegment(I)->Curve();
      if (C == nullptr) continue;
      for (int J = 0; J < C->Count(); ++J) {
        const TRPoint* P = C->GetPoint(J);
        if (!std::isfinite(P->Y) || !std::isfinite(P->Z) || P->Y < Box.MinY - Margin || P->Y > Box.MaxY + Margin ||
            P->Z < Box.MinZ - Margin || P->Z > Box.MaxZ + Margin)
          return false;
      }
    }
    return true;
  };
  // A section that adds its area by bulging below its own foot would carry the waterlines and
  // buttocks lofted through it below the keel there: where the keel rises (a forefoot, a stern
  // profile) the generator otherwise turns the network's tangent at the foot round and hangs the
  // section below the foot, so that every waterline just above the foot crosses it twice. Its
  // control points are kept at or above its foot (the lowest of the network's points in its
  // plane), and never below the keel; the curve stays inside their hull. The keel is the one the
  // form curves draw: a keel drawn through its points may sag below the lowest of them (a yacht's
  // canoe body forward of the midship section), and sections held above those points stood up to
  // 0.7 m off the keel there while the sections lofted beside them reached it.
  const auto Lowest = [&](const TCNSectionGenerator& ASection) {
    double Z = std::numeric_limits<double>::max();
    for (int I = 0; I < ASection.Count(); ++I)
      if (auto Line = ASection.GetSegment(I)->SegmentPolyline())
        for (int J = 0; J < Line->Count(); ++J) Z = std::min(Z, Line->GetPoint(J)->Z);
    return Z;
  };
  const auto KeepAbove = [&](TCNSectionGenerator& ASection, double AFloor) {
    for (int I = 0; I < ASection.Count(); ++I) {
      TBSpline* C = ASection.GetSegment(I)->Curve();
      if (C == nullptr) continue;
      for (int J = 0; J < C->Count(); ++J) {
        TMVector P = ControlPoint(*C, J);
        if (!(P.Z < AFloor)) continue;
        P.Z = AFloor;
        SetControlPoint(*C, J, P);
      }
    }
  };
  const double InsideTolerance = 5e-3 * std::max(Box.MaxY - Box.MinY, Box.MaxZ - Box.MinZ);
  double Floor = FormBox.MinZ;
  bool FloorLimited = false;
  // Kept above the keel the section loses area: it is asked again for what it lost.
  const auto Generated = [&](double X, std::unique_ptr<TCNIntersectionPoints>& APoints, int ATangents,
                             double ARequired) {
    double Asked = ARequired;
    std::unique_ptr<TCNSectionGenerator> Section, Best;
    std::unique_ptr<TCNIntersectionPoints> BestPoints;
    double BestMiss = std::numeric_limits<double>::max();
    for (int Pass = 0; Pass < 5; ++Pass) {
      APoints = std::make_unique<TCNIntersectionPoints>();
      Section = MakeSection(X, *APoints, ATangents, goGenerateArea, Asked, true, Floor);
      KeepAbove(*Section, FormBox.MinZ);
      bool Clamped = false;
      if (Section->Count() > 0 && Lowest(*Section) < Floor) {
        KeepAbove(*Section, Floor);
        FloorLimited = Clamped = true;
      }
      if (Section->Count() == 0) break;
      const double Area = Section->SectionArea(FDraught).Area;
      const double Miss = std::fabs(Area - ARequired);
      // Asked for more, a section held above its floor may only reach further out of the form:
      // the closest one it gave stays.
      if (std::isfinite(Area) && Sound(*Section, Area, Area) && Miss < BestMiss) {
        BestMiss = Miss;
        Best = std::move(Section);
        BestPoints = std::move(APoints);
      } else if (Clamped) {
        break;
      }
      if (!std::isfinite(Area) || Miss <= 0.002 * std::max(ARequired, 0.01 * S.MaxSectionArea)) break;
      Asked += ARequired - Area;
    }
    if (Best) {
      APoints = std::move(BestPoints);
      return Best;
    }
    return Section;
  };
  // A section stays on its own side of the centreline. Asked for more than the form holds at its
  // station (the curve's area at a stern whose profile rises towards the draught), the generator
  // bends the section across the centreline: its half-breadths turn negative, and every waterline
  // lofted through it crosses the centreline there.
  const auto Inside = [&](const TCNSectionGenerator& ASection) {
    for (int I = 0; I < ASection.Count(); ++I) {
      const TBSpline* C = ASection.GetSegment(I)->Curve();
      if (C == nullptr || C->Count() < 2) continue;
      const std::unique_ptr<TPolyline> Line = C->ResultLine();
      for (int J = 0; Line && J < Line->Count(); ++J)
        if (!(Line->GetPoint(J)->Y >= -InsideTolerance) || !(Line->GetPoint(J)->Z >= Floor - 1e-9)) return false;
    }
    return true;
  };
  // The foot of a section the network gives (the lowest of its ends) and its widest half-breadth
  // up to the design waterline; false for no section.
  const auto FrameOf = [&](const TCNSectionGenerator& ANetwork, double& AFoot, double& AHalfBreadth) {
    if (ANetwork.Count() == 0) return false;
    AFoot = std::numeric_limits<double>::max();
    AHalfBreadth = 0;
    for (int I = 0; I < ANetwork.Count(); ++I) {
      const TCNSectionGeneratorSegment* Segment = ANetwork.GetSegment(I);
      AFoot = std::min({AFoot, Segment->First()->Z(), Segment->Last()->Z()});
      if (const std::unique_ptr<TPolyline> Line = Segment->SegmentPolyline())
        for (int J = 0; J < Line->Count(); ++J) {
          const TRPoint* A = Line->GetPoint(J);
          if (A->Z <= FDraught) AHalfBreadth = std::max(AHalfBreadth, A->Y);
          if (J + 1 == Line->Count()) continue;
          const TRPoint* B = Line->GetPoint(J + 1);
          if ((A->Z - FDraught) * (B->Z - FDraught) < 0)
            AHalfBreadth = std::max(AHalfBreadth, A->Y + (B->Y - A->Y) * (FDraught - A->Z) / (B->Z - A->Z));
        }
    }
    return true;
  };
  // How much of its frame a section may fill: as much as the midship section fills of its own, and
  // at the least MhgFullestSection.
  double Fullest = MhgFullestSection;
  if (AreaMatched) {
    TCNIntersectionPoints MidshipPoints;
    auto Midship =
        MakeSection(S.XPMBAft, MidshipPoints, toNetworkTangents, goInterpolate, S.MaxSectionArea, true);
    double Foot = 0, HalfBreadth = 0;
    if (FrameOf(*Midship, Foot, HalfBreadth) && FDraught > Foot && HalfBreadth > 0)
      Fullest = std::max(Fullest, S.MaxSectionArea / (2 * HalfBreadth * (FDraught - Foot)));
  }
  const std::vector<double>& Percents = StationPercents();
  for (size_t K = 0; K < Percents.size(); ++K) {
    const double P = Percents[K];
    double X;
    if (!MonohullGenerationStation(P, S, Box, X)) continue;
    double Required =
        std::max(0.0, GetSectionArea(X) + (K < AAreaCorrections.size() ? AAreaCorrections[K] : 0.0));
    if (ACapacities != nullptr && K < ACapacities->size()) Required = std::min(Required, (*ACapacities)[K]);
    Floor = FormBox.MinZ;
    FloorLimited = false;
    // The section the network itself gives at the station (through its points along its
    // tangents): its frame bounds the request, and it stands in when no generated section stays
    // in the form.
    std::unique_ptr<TCNIntersectionPoints> NetworkPoints;
    std::unique_ptr<TCNSectionGenerator> Network;
    if (AreaMatched) {
      NetworkPoints = std::make_unique<TCNIntersectionPoints>();
      Network = MakeSection(X, *NetworkPoints, toNetworkTangents, goInterpolate, Required, true);
      double Foot = FormBox.MinZ, HalfBreadth = 0;
      if (FrameOf(*Network, Foot, HalfBreadth)) Floor = std::max(FormBox.MinZ, Foot);
      // No section between its foot and the design waterline holds more than the rectangle of its
      // widest half-breadth up to the waterline over that height: a request beyond what a fair
      // section fills of it (as full as the midship section) is not asked, and the stations
      // towards the middle body take the rest.
      const double Frame = FDraught > Floor ? 2 * HalfBreadth * (FDraught - Floor) : 0;
      const double Withheld = Frame > 0 ? Required - Fullest * Frame : 0;
      const bool Shoulder = OnShoulder(X);
      if (Withheld > 0 && Shoulder && S.MaxSectionArea > 0)
        FShoulderWithheld = std::max(FShoulderWithheld, Withheld / (MhgSectionDeparture * S.MaxSectionArea));
      if (Withheld > 0 && !(Shoulder && FShoulderAsCurve)) {
        Required = Fullest * Frame;
        if (ACapacities != nullptr && K < ACapacities->size())
          (*ACapacities)[K] = std::min((*ACapacities)[K], Required);
      }
    }
    // Each section generator reads the points it was made over.
    auto Points = std::make_unique<TCNIntersectionPoints>();
    auto Section = AreaMatched ? Generated(X, Points, toNetworkTangents, Required)
                               : MakeSection(X, *Points, toNetworkTangents, goInterpolate, Required, true);
    if (Section->Count() == 0) continue;
    double Area = Section->SectionArea(FDraught).Area;
    int Tangents = toNetworkTangents;
    if (AreaMatched && !Sound(*Section, Required, Area)) {
      for (int Other : {toCurveTangentsOnly, toIgnoreTangents}) {
        std::unique_ptr<TCNIntersectionPoints> Retry;
        auto Section2 = Generated(X, Retry, Other, Required);
        const double OtherArea = Section2->Count() > 0 ? Section2->SectionArea(FDraught).Area : 0;
        if (Section2->Count() > 0 && Sound(*Section2, Required, OtherArea)) {
          Section = std::move(Section2);
          Points = std::move(Retry);
          Area = OtherArea;
          Tangents = Other;
          break;
        }
      }
      // Kept above its floor the section could not take the whole of its area: it holds what
      // the form holds there (or, when no generated section stays in the form, what the network
      // itself gives), and the stations towards the middle body take the rest.
      const bool Raised = FloorLimited || Floor > FormBox.MinZ + InsideTolerance;
      if (!Sound(*Section, Required, Area) && Raised &&
          !(Section->Count() > 0 && std::isfinite(Area) && Area > 0 && Sound(*Section, Area, Area))) {
        const double NetworkArea = Network->Count() > 0 ? Network->SectionArea(FDraught).Area : 0;
        if (Network->Count() > 0 && std::isfinite(NetworkArea) && NetworkArea > 0) {
          Section = std::move(Network);
          Points = std::move(NetworkPoints);
          Area = NetworkArea;
        }
      }
      if (!Sound(*Section, Required, Area) && Raised && Section->Count() > 0 && std::isfinite(Area) && Area > 0 &&
          Sound(*Section, Area, Area)) {
        Required = Area;
        if (ACapacities != nullptr && K < ACapacities->size())
          (*ACapacities)[K] = std::min((*ACapacities)[K], Required);
      }
      if (!Sound(*Section, Required, Area)) {
        FFailedStation = K;
        throw Exception("TCNMonohullGenerator.GenerateSections - The section at station " + FloatToStrFixed(P, 1) +
                        " (X " + FloatToStrFixed(X, 3) + ") could not be generated to its area " +
                        FloatToStrFixed(Required, 3) + " (generated " + MhgAreaText(Area) +
                        "); the hull was not generated");
      }
    }
    if (AreaMatched && !Inside(*Section)) {
      // The most area the section holds inside the form, by halving the step between the area of
      // the section the network itself gives (through its points along its tangents) and the
      // request.
      std::unique_ptr<TCNSectionGenerator> Best;
      auto BestPoints = std::make_unique<TCNIntersectionPoints>();
      Best = MakeSection(X, *BestPoints, Tangents, goInterpolate, Required, true);
      double BestArea = Best->Count() > 0 ? Best->SectionArea(FDraught).Area : 0;
      if (Best->Count() == 0 || !std::isfinite(BestArea) || BestArea >= Required || !Inside(*Best))
        Best.reset();
      double Lo = Best ? BestArea : Required, Hi = Required;
      for (int Step = 0; Best && Step < 10 && Hi - Lo > 1e-3 * std::max(Required, 0.01 * S.MaxSectionArea); ++Step) {
        const double Asked = (Lo + Hi) / 2;
        std::unique_ptr<TCNIntersectionPoints> Trial;
        auto Candidate = Generated(X, Trial, Tangents, Asked);
        const double CandidateArea = Candidate->Count() > 0 ? Candidate->SectionArea(FDraught).Area : 0;
        if (Candidate->Count() > 0 && std::isfinite(CandidateArea) && Inside(*Candidate)) {
          Lo = Asked;
          Best = std::move(Candidate);
          BestPoints = std::move(Trial);
          BestArea = CandidateArea;
        } else {
          Hi = Asked;
        }
      }
      if (Best) {
        Section = std::move(Best);
        Points = std::move(BestPoints);
        Area = BestArea;
        Required = Lo;
        if (ACapacities != nullptr && K < ACapacities->size())
          (*ACapacities)[K] = std::min((*ACapacities)[K], Required);
      }
    }
    const TCNLoftPlane Plane{lpX, X};
    auto Loft = std::make_unique<TCNLoftCurve>(Plane);
    for (int I = 0; I < Section->Count(); ++I)
      if (TBSpline* C = Section->GetSegment(I)->Curve()) Loft->Add(*C);
    FGeneratedSections.Add(Loft.release());
    FSectionInfo.Add(X, Area, Section->NominalSectionArea(FDraught).Area, Required, 0, FloorLimited);
  }
}

void TCNMonohullGenerator::ClearLoftCurves() {
  ++FHullSerial;
  FSections.Clear();
  FWaterlines.Clear();
  FButtocks.Clear();
  FGeneratedSections.Clear();
  FCurvesIntersections.Clear();
  FSectionInfo.Clear();
}

double TCNMonohullGenerator::HullSectionArea(double X) {
  // The fit measures a hull at every fourth station of those MeasureHullAgainstCurve measures it
  // at (the same X to the last bit): a hull the fit keeps as it measured it is cut there once.
  if (FMeasured.Serial != FHullSerial) FMeasured = THullMeasured(FHullSerial);
  if (const auto Known = FMeasured.SectionAreas.find(X); Known != FMeasured.SectionAreas.end()) return Known->second;
  std::unique_ptr<TPolyline> Section = GenerateSection(X);
  const double Area = ClosedSectionAreaBelow(Section.get(), FDraught).Area;
  FMeasured.SectionAreas.emplace(X, Area);
  return Area;
}

const std::vector<double>& TCNMonohullGenerator::StationPercents() const {
  return FStationPercents.empty() ? FGenerationSectionIntersects->Values() : FStationPercents;
}

void TCNMonohullGenerator::GenerateHullToCurve() {
  // Between two generation stations the lofted lines run from one station's section to the next,
  // and a waterline that leaves a rising stem at the angle the network gives it (or turns into
  // a section's crossing) holds its half-breadth far past the chord between them: the sections
  // between the stations swell or fall away from the curve, which the stations' areas alone
  // cannot correct. The small ship at 5.9 m held 1.6 % of its largest section more than its
  // curve asks half way between its stations at X 69.9 and 79.9, and 1.1 % less between those at
  // 60.0 and 69.9. Where a section departs by more than the tolerance between two stations (or
  // between the curve's end and the station nearest it), a station is added half way between them
  // (never in the parallel middle body, nor closer than MhgAddedStationClearance of the length to
  // another), and the hull is fitted again. Of the hulls made so, the one that follows its curve
  // most closely is kept, when it stands no further outside its form up to the deck.
  // The stations the user gave stay as they are: the added ones live for this generation only.
  if (FRemaking) {
    FStationPercents = FRemaking->Stations;
    RemakeSections(FRemaking->Sections);
    return;
  }
  FStationPercents.clear();
  FWorstDepartureX = std::numeric_limits<double>::quiet_NaN();
  FitHullToCurve();
  if (!FSectionAreaCurve || FGeneratedSections.Count() == 0) return;
  MeasureHullAgainstCurve();
  const TMaxMin Box = FCurves->Size();
  const double Length = Box.MaxX - Box.MinX;
  const TSectionAreaSummary& S = FSectionAreaSummary;
  if (!FAddStations || !std::isfinite(FWorstDepartureX) || !(Length > 0)) return;
  // A station added between two others is made to the curve's area there, but the lines lofted
  // through it bend on either side of it, and the hull may depart further off its curve beside it
  // than it did without it: the next station, half way between it and its neighbour, takes the
  // bend out. The yacht at 1.3 m swelled 2.0 times the tolerance between its stations at X 53.4
  // and 58.6; a station at 56.0 took it to 2.36, the next at 54.7 to 1.67, and with four more it
  // follows its curve within the tolerance; stopped at the first, the hull kept its swell. The
  // search goes on past a hull further off (see MhgAddedStationsPast), and keeps the closest hull
  // it made.
  THullRecipe Closest = Recipe();
  THullOutside ClosestOutside = HullOutsideForm(true);
  bool AtClosest = true;
  int Past = 0;
  for (int Added = 0; Added < MhgMostAddedStations && std::isfinite(FWorstDepartureX); ++Added) {
    const double WorstX = FWorstDepartureX;
    const std::vector<double> Before = StationPercents();
    // The stations either side of the worst section; beyond the outermost station, the curve's own
    // end. The yacht at 4.9 m came to depart most aft of its first station (at X 10.2, between the
    // curve's end at 8.0 and the station at 12.0), where no station could be added, and the
    // generation fell back on a hull 2.8 % of its largest section short of its curve (X 16.3); with
    // a station added there, and one more further forward, it follows its curve within 1 %.
    double Aft = -std::numeric_limits<double>::max(), Fwd = std::numeric_limits<double>::max();
    size_t AftIndex = Before.size();
    for (size_t K = 0; K < Before.size(); ++K) {
      double X = 0;
      if (!MonohullGenerationStation(Before[K], S, Box, X)) continue;
      if (X <= WorstX && X > Aft) {
        Aft = X;
        AftIndex = K;
      }
      if (X >= WorstX && X < Fwd) Fwd = X;
    }
    if (AftIndex == Before.size()) Aft = FSectionAreaCurve->MinX();
    if (Fwd == std::numeric_limits<double>::max()) Fwd = FSectionAreaCurve->MaxX();
    if (Fwd - Aft < 2 * MhgAddedStationClearance * Length) break;
    double Percent = 0;
    if (!MhgStationPercent((Aft + Fwd) / 2, S, Box, Percent)) break;
    std::vector<double> After = Before;
    // Beyond the aftmost station the new one comes first.
    After.insert(AftIndex == Before.size() ? After.begin() : After.begin() + static_cast<std::ptrdiff_t>(AftIndex) + 1,
                 Percent);
    FStationPercents = After;
    FGenerationWarning.clear();
    FWorstDepartureX = std::numeric_limits<double>::quiet_NaN();
    bool Sound = false;
    try {
      FitHullToCurve();
      if (FGeneratedSections.Count() > 0) {
        MeasureHullAgainstCurve();
        Sound = HullOutsideForm(true).NoWorseThan(ClosestOutside);
      }
    } catch (const std::exception&) {
    }
    if (Sound && FHullMiss < (Past > 0 ? MhgCloserGain : 1.0) * Closest.HullMiss) {
      Closest = Recipe();
      ClosestOutside = HullOutsideForm(true);
      AtClosest = true;
      Past = 0;
      continue;
    }
    AtClosest = false;
    if (Sound && ++Past <= MhgAddedStationsPast && FHullMiss < MhgAddedStationsPastMiss * Closest.HullMiss) continue;
    break;
  }
  if (AtClosest) return;
  // The closest hull is made again, its stations and their requests as they were, and so are its
  // measures.
  FStationPercents = Closest.Stations;
  RemakeSections(Closest.Sections);
  TakeMeasures(Closest);
}

void TCNMonohullGenerator::FitHullToCurve() {
  // The lofted hull sees a generation section only where its lines cross it: between the
  // stations, and towards ends whose form the network fixes, its sections fall short of (or
  // exceed) the curve. Each station's request is corrected by the mean shortfall over the stretch
  // it shapes (half-way to its neighbours) until the hull holds the curve's volume and centre.
  const TSectionAreaSummary& S = FSectionAreaSummary;
  const TMaxMin Box = FCurves->Size();
  const double Length = Box.MaxX - Box.MinX;
  if (!FSectionAreaCurve || !(Length > 0)) {
    // Nothing to measure against: the sections say what is missing.
    MakeSections({}, nullptr);
    GenerateLoftCurves();
    return;
  }
  const std::vector<double>& Percents = StationPercents();
  struct TStation {
    size_t Index;
    double X;
  };
  std::vector<TStation> Stations;
  for (size_t K = 0; K < Percents.size(); ++K) {
    double X;
    if (MonohullGenerationStation(Percents[K], S, Box, X) && GetSectionArea(X) > 0.02 * S.MaxSectionArea)
      Stations.push_back({K, X});
  }
  std::sort(Stations.begin(), Stations.end(), [](const TStation& A, const TStation& B) { return A.X < B.X; });
  const int Steps = MhgCorrectionSteps;
  const double Step = Length / Steps;
  std::vector<double> Curve(Steps + 1), Hull(Steps + 1);
  const auto Integrate = [&](const std::vector<double>& AArea, double& AVolume, double& ACentre) {
    double V = 0, M = 0;
    for (int I = 0; I <= Steps; ++I) {
      const double W = (I == 0 || I == Steps) ? 1 : (I % 2 == 1 ? 4 : 2);
      V += W * AArea[I];
      M += W * AArea[I] * (Box.MinX + I * Step);
    }
    AVolume = V * Step / 3;
    ACentre = V != 0 ? M / V : 0;
  };
  // Hull and curve are compared over the curve's span: aft of a raked transom's foot (or of the
  // waterline's end, where the transom rakes aft) the drawn transom shapes the hull, which no
  // station can give or take.
  const double CurveMin = FSectionAreaCurve->MinX(), CurveMax = FSectionAreaCurve->MaxX();
  const auto OnCurve = [&](int I) {
    const double X = Box.MinX + I * Step;
    return X >= CurveMin && X <= CurveMax;
  };
  for (int I = 0; I <= Steps; ++I) Curve[I] = OnCurve(I) ? GetSectionArea(Box.MinX + I * Step) : 0;
  double TargetVolume = 0, TargetCentre = 0;
  Integrate(Curve, TargetVolume, TargetCentre);
  // Half the tolerances a designer holds the hull to (1 % of the volume, 0.25 % of the length).
  const double VolumeTolerance = 0.005, CentreTolerance = 0.00125 * Length;
  const int MaxPasses = Stations.empty() || TargetVolume <= 0 ? 1 : 16;
  std::vector<double> Corrections(Percents.size(), 0.0), Best;
  std::vector<double> Capacities(Percents.size(), std::numeric_limits<double>::max());
  std::vector<bool> Frozen(Percents.size(), false);
  std::vector<int> Failures(Percents.size(), 0);

  double BestMiss = std::numeric_limits<double>::max(), Volume = 0, Centre = 0, BestVolume = 0, BestCentre = 0;
  // The plain correction places what the end stations cannot hold towards the middle body. When
  // the best hull it reaches holds the volume but its centre misses by more than the corrections
  // aim at, the correction starts again from that hull and balances the first moment too: a hull
  // kept just inside a designer's tolerance by this coarse measure can lie outside it by the
  // hull's own hydrostatics.
  bool Balance = false;
  for (int Phase = 0; Phase < 2; ++Phase) {
    if (Phase == 1) {
      if (Best.empty() || std::fabs(BestVolume / TargetVolume - 1) > 0.01 ||
          std::fabs(BestCentre - TargetCentre) <= CentreTolerance)
        break;
      Balance = true;
      Corrections = Best;
    }
    // Passes measured since the one that came closest. A correction that stalls (a station held
    // at what its form holds, the rest nowhere to go) creeps on by a few thousandths of its miss a
    // pass, or not at all, to the last pass: over the samples and the generator's tests no pass
    // came closer after five that did not, and one pass in seven came after such five.
    int Unimproved = 0;
    for (int Pass = 0; Pass < MaxPasses; ++Pass) {
      ClearLoftCurves();
      FFailedStation = Percents.size();
      try {
        MakeSections(Corrections, &Capacities);
      } catch (const std::exception&) {
        // A station that cannot take its corrected area is asked for half the step, and after a
        // third failure keeps the best one it took; the others make up the rest.
        if (Best.empty() || FFailedStation >= Percents.size() || Frozen[FFailedStation]) throw;
        const size_t K = FFailedStation;
        Corrections[K] = (Corrections[K] + Best[K]) / 2;
        if (++Failures[K] >= 3) {
          Frozen[K] = true;
          Corrections[K] = Best[K];
        }
        continue;
      }
      GenerateLoftCurves();
      if (MaxPasses == 1) return;
      for (int I = 0; I <= Steps; ++I) Hull[I] = OnCurve(I) ? HullSectionArea(Box.MinX + I * Step) : 0;
      Integrate(Hull, Volume, Centre);
      // What each station's stretch (half-way to its neighbours) holds less than the curve asks.
      std::vector<double> Shortfall(Stations.size(), 0.0), Width(Stations.size(), 0.0);
      for (size_t J = 0; J < Stations.size(); ++J) {
        const double Lo = J == 0 ? Box.MinX : (Stations[J - 1].X + Stations[J].X) / 2;
        const double Hi = J + 1 == Stations.size() ? Box.MaxX : (Stations[J].X + Stations[J + 1].X) / 2;
        Width[J] = Hi - Lo;
        for (int I = 0; I < Steps; ++I) {
          const double X0 = Box.MinX + I * Step, X1 = X0 + Step;
          const double Overlap = std::min(Hi, X1) - std::max(Lo, X0);
          if (Overlap <= 0) continue;
          Shortfall[J] += Overlap * ((Curve[I] - Hull[I]) + (Curve[I + 1] - Hull[I + 1])) / 2;
        }
      }
      double Miss = std::max(std::fabs(Volume / TargetVolume - 1) / VolumeTolerance,
                             std::fabs(Centre - TargetCentre) / CentreTolerance);
      if (FFitStretches)
        for (size_t J = 0; J < Stations.size(); ++J)
          if (Width[J] > 0 && !Frozen[Stations[J].Index])
            Miss = std::max(Miss, std::fabs(Shortfall[J] / Width[J]) / (MhgStretchDeparture * S.MaxSectionArea));
      if (Miss < BestMiss) {
        BestMiss = Miss;
        Best = Corrections;
        BestVolume = Volume;
        BestCentre = Centre;
        Unimproved = 0;
      } else if (++Unimproved >= MhgStalledPasses) {
        break;
      }
      if (Miss <= 1) return;
      // What a station cannot take (its section would leave the form, or it cannot be generated)
      // passes to its neighbour towards the middle body, which keeps the centre where it was.
      size_t Middle = 0;
      while (Middle < Stations.size() && Percents[Stations[Middle].Index] < 0) ++Middle;
      // No station is asked for more than the form holds there, nor for more than the midship
      // section: a station near the middle body swollen past it carries the buttocks between it and
      // the midship section below the keel.
      const auto Ceiling = [&](size_t J) {
        double Top = std::min(Capacities[Stations[J].Index], S.MaxSectionArea);
        const size_t Inner = J < Middle ? J + 1 : J - 1;
        if ((J < Middle ? J + 1 < Middle : J > Middle) && Inner < Stations.size())
          Top = std::min(Top, GetSectionArea(Stations[Inner].X));
        // Nor does a station next to the middle body, whose curve area is nearly the midship
        // section's, swell to take what the ends cannot: the waterlines through it then turn a bilge
        // between it and the middle body that the sections lofted there, which see no point below
        // the lowest waterline, follow below the keel.
        if (OnShoulder(Stations[J].X))
          Top = std::min(Top, GetSectionArea(Stations[J].X));
        return Top - GetSectionArea(Stations[J].X);
      };
      const auto Correct = [&](size_t J, size_t ANext, bool AHasNext) {
        const double Asked = GetSectionArea(Stations[J].X);
        double& C = Corrections[Stations[J].Index];
        const double Wanted = Frozen[Stations[J].Index] ? C : C + Shortfall[J] / Width[J];
        const double Clamped = std::clamp(Wanted, -0.5 * Asked, 0.5 * Asked);
        const double Taken = std::min(Clamped, std::max(Ceiling(J), std::min(C, 0.0)));
        // What the form cannot hold at the station (its section would leave the form) is spread
        // over the stations between it and the middle body, by the room each has left below its
        // ceiling, so that no one section swells past what it can hold.
        const size_t Lo = J < Middle ? J + 1 : Middle, Hi = J < Middle ? Middle : J;
        double Room = 0;
        const auto Left = [&](size_t K) {
          return std::max(0.0, Ceiling(K) - Corrections[Stations[K].Index] - Shortfall[K] / Width[K]) * Width[K];
        };
        for (size_t K = Lo; K < Hi; ++K) Room += Left(K);
        if (Taken < Clamped && Room > 0) {
          const double Over = (Clamped - Taken) * Width[J];
          const double Placed = std::min(Over, Room);
          std::vector<double> Share(Hi - Lo);
          for (size_t K = Lo; K < Hi; ++K) Share[K - Lo] = Left(K);
          for (size_t K = Lo; K < Hi; ++K) Shortfall[K] += Placed * Share[K - Lo] / Room;
          if (AHasNext) Shortfall[ANext] += (Wanted - Clamped) * Width[J] + (Over - Placed);
        } else if (AHasNext) {
          Shortfall[ANext] += (Wanted - Taken) * Width[J];
        }
        C = Taken;
      };
      std::vector<double> Before(Stations.size());
      for (size_t J = 0; J < Stations.size(); ++J) Before[J] = Corrections[Stations[J].Index];
      for (size_t J = 0; J < Middle; ++J) Correct(J, J + 1, J + 1 < Stations.size());
      for (size_t J = Stations.size(); J-- > Middle;) Correct(J, J - 1, J > 0);
      // What an end station cannot hold is placed towards the middle body, which moves the hull's
      // centre towards it. Balancing, the stations that have room shift area from one side of the
      // centre to the other, leaving the volume as corrected: the hull is held to the curve's first
      // moment as well as to its volume. The shift runs on every balancing pass, also once the
      // centre lies within the tolerance: the plain correction alone pulls each station back to
      // the curve's own area there and undoes the shift, and the hull flipped between a balanced
      // hull short of volume and the unbalanced one, keeping whichever pass happened to miss least.
      if (Balance) {
        double Moment = -Volume * (Centre - TargetCentre);
        std::vector<double> Xs(Stations.size()), Lo(Stations.size()), Hi(Stations.size());
        for (size_t J = 0; J < Stations.size(); ++J) {
          const double C = Corrections[Stations[J].Index];
          Moment -= (C - Before[J]) * Width[J] * (Stations[J].X - TargetCentre);
          Xs[J] = Stations[J].X;
          const bool Fixed = Frozen[Stations[J].Index];
          Lo[J] = Fixed ? 0 : std::min(0.0, -0.5 * GetSectionArea(Stations[J].X) - C);
          Hi[J] = Fixed ? 0 : std::max(0.0, Ceiling(J) - C);
        }
        const std::vector<double> Shift = MhgMomentShift(Xs, Width, Lo, Hi, Moment);
        for (size_t J = 0; J < Stations.size(); ++J) Corrections[Stations[J].Index] += Shift[J];
      }
    }
  }
  if (Best != Corrections) {
    ClearLoftCurves();
    MakeSections(Best, &Capacities);
    GenerateLoftCurves();
  }
  const bool VolumeMissed = std::fabs(BestVolume / TargetVolume - 1) > 0.01;
  const bool CentreMissed = std::fabs(BestCentre - TargetCentre) > 0.0025 * Length;
  if (VolumeMissed || CentreMissed) {
    // Where the form cannot hold what the curve asks at a station and the other stations cannot
    // make up the volume, or cannot hold it about the curve's centre, the hull is not the one
    // asked for: the stage stops naming the station whose form falls shortest of the curve, and
    // keeps no lines.
    size_t Worst = Stations.size();
    double WorstRatio = 1;
    for (size_t J = 0; J < Stations.size(); ++J) {
      const double Holds = Capacities[Stations[J].Index], Asked = GetSectionArea(Stations[J].X);
      if (Holds < Asked && Asked > WorstRatio * Holds) {
        WorstRatio = Holds > 0 ? Asked / Holds : std::numeric_limits<double>::max();
        Worst = J;
      }
    }
    if (Worst < Stations.size()) {
      ClearLoftCurves();
      FFailedStation = Stations[Worst].Index;
      const std::string Centre =
          VolumeMissed ? ""
                       : ", and the other stations cannot hold the curve's LCB of " + FloatToStrFixed(TargetCentre, 3) +
                             " (the hull's " + FloatToStrFixed(BestCentre, 3) + ")";
      throw Exception("TCNMonohullGenerator.GenerateSections - The section at station " +
                      FloatToStrFixed(Percents[Stations[Worst].Index], 1) + " (X " +
                      FloatToStrFixed(Stations[Worst].X, 3) + ") could not be generated to its area " +
                      FloatToStrFixed(GetSectionArea(Stations[Worst].X), 3) + " (generated " +
                      MhgAreaText(Capacities[Stations[Worst].Index]) + ")" + Centre +
                      "; the hull was not generated");
    }
  }
}

// A hull that was generated but misses the curve's volume by more than half a percent, or its
// centre by more than a quarter of a percent of the length, or whose sections depart from the
// curve by more than a percent of its largest section, is not the one asked for: the generation
// says what it reached. The hull is measured again four times as finely as the corrections
// measure it, so that a hull they keep just inside the tolerance is not passed by their coarser
// rule alone. Sections are compared inside the curve's own span: where an immersed transom rakes
// aft of the waterline's end the hull runs on past the curve, which says nothing there, and a
// station in the plane of a transom, or of either end of the form, cuts the hull just where it
// ends.
void TCNMonohullGenerator::MeasureHullAgainstCurve() {
  const TMaxMin Box = FCurves->Size();
  const double Length = Box.MaxX - Box.MinX;
  const double CurveMin = FSectionAreaCurve->MinX(), CurveMax = FSectionAreaCurve->MaxX();
  const int FineSteps = 4 * MhgCorrectionSteps;
  const double FineStep = Length / FineSteps;
  double FineVolume = 0, FineMoment = 0, CurveVolume = 0, CurveMoment = 0, Largest = 0;
  double WorstX = 0, WorstHull = 0, WorstCurve = 0;
  std::vector<double> Hulls(FineSteps + 1), Curves(FineSteps + 1);
  for (int I = 0; I <= FineSteps; ++I) {
    const double X = Box.MinX + I * FineStep;
    const double W = (I == 0 || I == FineSteps) ? 1 : (I % 2 == 1 ? 4 : 2);
    const bool OnCurve = X >= CurveMin && X <= CurveMax;
    const double A = HullSectionArea(X), C = OnCurve ? GetSectionArea(X) : 0;
    Hulls[I] = A;
    Curves[I] = C;
    FineVolume += W * A;
    FineMoment += W * A * X;
    CurveVolume += W * C;
    CurveMoment += W * C * X;
    Largest = std::max(Largest, C);
    const bool Inside = I > 0 && I < FineSteps && X > CurveMin && X < CurveMax;
    if (Inside && std::fabs(A - C) > std::fabs(WorstHull - WorstCurve)) {
      WorstX = X;
      WorstHull = A;
      WorstCurve = C;
    }
  }
  const double HullCentre = FineVolume != 0 ? FineMoment / FineVolume : 0;
  const double CurveCentre = CurveVolume != 0 ? CurveMoment / CurveVolume : 0;
  FineVolume *= FineStep / 3;
  CurveVolume *= FineStep / 3;
  if (!(CurveVolume > 0) || !(Largest > 0)) return;
  const bool BodyMissed = std::fabs(FineVolume / CurveVolume - 1) > 0.005 ||
                          std::fabs(HullCentre - CurveCentre) > 0.0025 * Length;
  const double Departure = 100 * (WorstHull - WorstCurve) / Largest;
  const bool SectionMissed = std::fabs(Departure) > MhgSectionDeparture * 100;
  FWorstDepartureX = SectionMissed ? WorstX : std::numeric_limits<double>::quiet_NaN();
  FHullMiss = std::max({std::fabs(FineVolume / CurveVolume - 1) / 0.005,
                        std::fabs(HullCentre - CurveCentre) / (0.0025 * Length),
                        std::fabs(Departure) / (MhgSectionDeparture * 100), 1e-9});
  // Whether the hull falls short of the curve, by more than half the sections' tolerance,
  // outboard of the last two generation stations of the run or the entrance, at an end where the
  // keel rises through the waterplane (no transom, no bulb there).
  const TSectionAreaSummary& S = FSectionAreaSummary;
  std::vector<double> Aft, Fwd;
  for (double P : FGenerationSectionIntersects->Values()) {
    double X = 0;
    if (!MonohullGenerationStation(P, S, Box, X) || X <= CurveMin || X >= CurveMax) continue;
    if (X < S.XPMBAft) Aft.push_back(X);
    if (X > S.XPMBFwd) Fwd.push_back(X);
  }
  std::sort(Aft.begin(), Aft.end());
  std::sort(Fwd.begin(), Fwd.end(), std::greater<>());
  const auto Short = [&](double AFrom, double ATo, TMVector& AAt) {
    AAt = {std::numeric_limits<double>::quiet_NaN(), 0, 0};
    double Gap = 0.5 * MhgSectionDeparture * Largest;
    for (int I = 1; I < FineSteps; ++I) {
      const double X = Box.MinX + I * FineStep;
      if (X > std::max(AFrom, CurveMin) && X < std::min(ATo, CurveMax) && Curves[I] - Hulls[I] > Gap) {
        Gap = Curves[I] - Hulls[I];
        AAt = {X, Hulls[I], 0};
      }
    }
    return std::isfinite(AAt.X);
  };
  FShortAft = Aft.size() >= 2 && !(FSectionAreaCurve->TransomArea() > 0) && Short(S.XAft, Aft[1], FShortAftAt);
  FShortFwd = Fwd.size() >= 2 && !(FSectionAreaCurve->BulbLength() > 0) && Short(Fwd[1], S.XFwd, FShortFwdAt);
  if (!FShortAft) FShortAftAt.X = std::numeric_limits<double>::quiet_NaN();
  if (!FShortFwd) FShortFwdAt.X = std::numeric_limits<double>::quiet_NaN();
  if (!BodyMissed && !SectionMissed) return;
  const auto Signed = [](double AValue) { return (AValue >= 0 ? "+" : "") + FloatToStrFixed(AValue, 2); };
  std::string Reached;
  if (BodyMissed)
    Reached = "The lofted hull holds a volume of " + FloatToStrFixed(FineVolume, 3) + " (" +
              Signed(100 * (FineVolume / CurveVolume - 1)) + " %) and an LCB of " + FloatToStrFixed(HullCentre, 3) +
              " where the section area curve holds " + FloatToStrFixed(CurveVolume, 3) + " and " +
              FloatToStrFixed(CurveCentre, 3);
  if (SectionMissed)
    Reached += std::string(BodyMissed ? "; its section" : "The lofted hull's section") + " at X " +
               FloatToStrFixed(WorstX, 3) + " holds " + FloatToStrFixed(WorstHull, 3) + " where the " +
               (BodyMissed ? "" : "section area ") + "curve asks " + FloatToStrFixed(WorstCurve, 3) + " (" +
               Signed(Departure) + " % of the largest section, " + FloatToStrFixed(Largest, 3) + ")";
  FGenerationWarning = Reached + ": the network's form does not let the hull follow the curve";
}

void TCNMonohullGenerator::GenerateLoftCurves() {
  ++FHullSerial;
  if (!FSeparateLoftSequences) {
    RunLoftSequence(*FForwardLoftSequence, esAny, 0);
    return;
  }
  RunLoftSequence(*FForwardLoftSequence, esFwd, FSectionAreaSummary.XPMBAft);
  RunLoftSequence(*FAftLoftSequence, esAft, FSectionAreaSummary.XPMBAft);
}

void TCNMonohullGenerator::RunLoftSequence(TCNMonoHullGeneratorLoftSequence& ASequence, TCNEndSelection AEnd,
                                           double AXSplit) {
  if (!ASequence.Stage1().GenerateStage()) return;
  LoftFamily(ASequence.Stage1().Plane(), AEnd, AXSplit);
  if (!ASequence.Stage2().GenerateStage()) return;
  LoftFamily(ASequence.Stage2().Plane(), AEnd, AXSplit);
  if (ASequence.Stage3().GenerateStage()) LoftFamily(ASequence.Stage3().Plane(), AEnd, AXSplit);
}

void TCNMonohullGenerator::LoftFamily(TCNLoftPlaneType APlane, TCNEndSelection AEnd,
                                      double AXSplit) {
  TCNLoftIntersections& Stations =
      APlane == lpX ? *FSectionIntersects : (APlane == lpY ? *FButtockIntersects : *FWaterlineIntersects);
  TCNLoftCurves& Family = APlane == lpX ? FSections : (APlane == lpY ? FButtocks : FWaterlines);
  const TMaxMin& FormBox = FFormBox;
  const double Length = FormBox.MaxX - FormBox.MinX;
  // Sections and buttocks keep above the keel line at every station, not only above its lowest
  // point: the keel sags or rises between the sections, and a line lofted freely between two
  // crossings just above it runs under it there. Sections and waterlines keep within the form's
  // half-breadth at every station, not only within its widest.
  const std::vector<TMVector>* Keel = &FKeelProfile;
  // Sections lofted across the waterlines keep to the waterlines' planes below their feet, and
  // buttocks cross the waterlines' planes only where they cross the waterlines.
  std::vector<double> WaterlineLevels;
  if (APlane != lpZ)
    for (int I = 0; I < FWaterlines.Count(); ++I) WaterlineLevels.push_back(FWaterlines.GetCurve(I)->LoftPlane().Offset);
  // Waterlines are kept until all are lofted, so that they can be held in order between the
  // generation stations.
  struct TPendingWaterline {
    TCNLoftPlane LoftPlane;
    std::unique_ptr<TCNIntersectionPoints> Points;
    std::unique_ptr<TCNLoftCurve> Loft;
  };
  std::vector<TPendingWaterline> Pending;
  for (double V : Stations.Values()) {
    const TCNLoftPlane LoftPlane{APlane, V};
    const TMPlane Plane = LoftPlaneToPlane(LoftPlane);
    TCNIntersectionPoints Points;
    Points.Intersect(*FManifold, Plane, FTopology, nullptr, AEnd, AXSplit);
    MhgDropCurvelessEdgePoints(Points);
    // Every family passes through the generation sections: a later family cut from the earlier
    // ones alone would cross the sections only where those lines do, and below the first
    // waterline nothing would hold the hull to its sections' areas.
    FGeneratedSections.Intersect(Plane, Points, AEnd, AXSplit);
    FCurvesIntersections.Intersect(Plane, Points, AEnd, AXSplit);
    if (Points.Count() > 1) {
      Points.ProjectOntoPlane(LoftPlane);
      Points.SortNearest();
      Points.RemoveDuplicates(0.005);
    }
    auto Loft = APlane == lpY ? GenerateLoftCurve(LoftPlane, Points, &FormBox, {}, WaterlineLevels, Keel)
                              : GenerateLoftCurve(LoftPlane, Points, &FormBox, WaterlineLevels, {}, Keel);
    if (!Loft || Loft->Count() == 0) continue;
    if (APlane == lpZ) {
      auto Kept = std::make_unique<TCNIntersectionPoints>();
      Kept->Assign(Points);
      Pending.push_back({LoftPlane, std::move(Kept), std::move(Loft)});
      continue;
    }
    if (APlane == lpX) {
      // A section lofted in the plane of the network's midship section is that section. Lofted
      // through its crossings, which lie sparse along its bottom (the yacht's none between the keel
      // and 1.06 m out), and held below the lowest to a generation station's shape, it stood 0.06 m
      // off the drawn curve 2 m out; the buttocks, passing through both, stepped there, and the
      // hull beside it held 1.9 % of its largest section less than the curve asks (the yacht at
      // 2.5 m, X 49.9).
      if (auto Drawn = FTopology ? MhgMidshipSectionAt(*FTopology, V, 1e-6 * std::max(1.0, Length)) : nullptr)
        Loft = std::move(Drawn);
      else if (auto Generated = MhgGeneratedSectionAt(FGeneratedSections, V, MhgNearStationTolerance(FCurves->Size()),
                                                      &FKeelProfile, FormBox.MaxZ))
        Loft = std::move(Generated);
      else if (FSectionAreaCurve) {
        // In the body, where the curve's area changes slowly, a lofted section a little farther
        // from a generation station follows that station's section below its lowest crossing:
        // lofted there from the waterlines alone it differs from the generated one below the
        // lowest waterline, and the buttocks zig-zag between the two below the keel. It still
        // passes every waterline's crossing (a copy of the station's section missed them by up to
        // a thousandth of the length where the waterlines run inward between the two stations,
        // and the buttocks swung through the waterlines' planes to reach both). Where the
        // station's section does not reach down to where this one stands (its foot on a rising
        // stem), the lofted section keeps its own shape, as it does towards the ends, where the
        // area changes fast.
        const TMaxMin Box = FCurves->Size();
        const double Tolerance = MhgBodyStationTolerance * (Box.MaxX - Box.MinX);
        bool Near = false;
        for (int I = 0; I < FGeneratedSections.Count(); ++I) {
          const double Station = FGeneratedSections.GetCurve(I)->LoftPlane().Offset;
          if (std::fabs(Station - V) > Tolerance ||
              std::fabs(GetSectionArea(Station) - GetSectionArea(V)) > MhgBodyAreaChange * FSectionAreaSummary.MaxSectionArea)
            continue;
          Near = true;
          if (auto Generated = MhgGeneratedSectionAt(FGeneratedSections, V, Tolerance)) {
            TCNIntersectionPoints Held;
            std::unique_ptr<TCNLoftCurve> Relofted;
            if (MhgHoldFootToStations(Points, *Generated, nullptr, 0, Held))
              Relofted = GenerateLoftCurve(LoftPlane, Held, &FormBox, WaterlineLevels, {}, Keel);
            if (Relofted && Relofted->Count() > 0) Loft = std::move(Relofted);
          }
          break;
        }
        // Farther from every station, a section between two generation stations that stand on its
        // own foot follows below its lowest crossing the blend of their sections by its place
        // between them. Lofted there from the keel and the lowest waterline alone, the section at
        // X 60 of the small ship stood 0.2 m above the flat bottom its neighbours held, and the
        // buttocks lofted through it lifted the bottom forward of it: its sections fell 3.3 % of
        // the largest section below the curve at the design draught.
        if (!Near) {
          const TCNLoftCurve *Before = nullptr, *After = nullptr;
          for (int I = 0; I < FGeneratedSections.Count(); ++I) {
            const TCNLoftCurve* C = FGeneratedSections.GetCurve(I);
            if (C->Count() == 0) continue;
            const double Station = C->LoftPlane().Offset;
            if (Station <= V && (!Before || Station > Before->LoftPlane().Offset)) Before = C;
            if (Station >= V && (!After || Station < After->LoftPlane().Offset)) After = C;
          }
          if (Before && After && Before != After) {
            const double Xa = Before->LoftPlane().Offset, Xb = After->LoftPlane().Offset;
            TCNIntersectionPoints Held;
            std::unique_ptr<TCNLoftCurve> Relofted;
            if (MhgHoldFootToStations(Points, *Before, After, (V - Xa) / (Xb - Xa), Held))
              Relofted = GenerateLoftCurve(LoftPlane, Held, &FormBox, WaterlineLevels, {}, Keel);
            if (Relofted && Relofted->Count() > 0) Loft = std::move(Relofted);
          }
        }
      }
    }
    TCNLoftCurve* Raw = Loft.release();
    FCurvesIntersections.Add(Raw);
    Family.Add(Raw);
  }
  if (Pending.empty()) return;
  std::vector<TPendingWaterline*> Upwards;
  for (TPendingWaterline& W : Pending) Upwards.push_back(&W);
  std::sort(Upwards.begin(), Upwards.end(), [](const TPendingWaterline* A, const TPendingWaterline* B) {
    return A->LoftPlane.Offset < B->LoftPlane.Offset;
  });
  std::vector<double> Levels, GenerationStations;
  std::vector<std::unique_ptr<TPolyline>> Lines;
  for (const TPendingWaterline* W : Upwards) {
    Levels.push_back(W->LoftPlane.Offset);
    Lines.push_back(MhgLoftPolyline(*W->Loft));
  }
  for (int I = 0; I < FGeneratedSections.Count(); ++I)
    GenerationStations.push_back(FGeneratedSections.GetCurve(I)->LoftPlane().Offset);
  const auto Added = MhgWaterlineOrderPoints(Levels, Lines, GenerationStations, 1e-5 * Length);
  for (size_t I = 0; I < Upwards.size(); ++I) {
    if (Added[I].empty()) continue;
    TPendingWaterline& W = *Upwards[I];
    TCNIntersectionPoints Held;
    MhgInsertByX(*W.Points, Added[I], 1e-3 * Length, Held);
    auto Relofted = GenerateLoftCurve(W.LoftPlane, Held, &FormBox, {}, {}, Keel);
    if (Relofted && Relofted->Count() > 0) W.Loft = std::move(Relofted);
  }
  for (TPendingWaterline& W : Pending) {
    TCNLoftCurve* Raw = W.Loft.release();
    FCurvesIntersections.Add(Raw);
    Family.Add(Raw);
  }
}

void TCNMonohullGenerator::DoUpdate() {
  FGenerationError.clear();
  FGenerationWarning.clear();
  try {
    Generate();
  } catch (const std::exception& E) {
    FGenerationError = E.what();
    if (FGenerationError.empty()) FGenerationError = "TCNMonohullGenerator.Generate - Generation failed";
    FTopology = nullptr;
    FSize = FCurves->Size();
    if (FCurvesIntersections.Count() > 0) FSize.Add(FCurvesIntersections.Size());
  }
  FUpdated = true;
}

void TCNMonohullGenerator::EnsureUpdated() {
  if (!FUpdated) Update();
}

std::string TCNMonohullGenerator::GenerationFailure() {
  EnsureUpdated();
  return FGenerationError;
}

TMaxMin TCNMonohullGenerator::Size() {
  EnsureUpdated();
  return FSize;
}

TCNLoftCurves& TCNMonohullGenerator::SectionCurves() {
  EnsureUpdated();
  return FSections;
}

TCNLoftCurves& TCNMonohullGenerator::ButtockCurves() {
  EnsureUpdated();
  return FButtocks;
}

TCNLoftCurves& TCNMonohullGenerator::WaterlineCurves() {
  EnsureUpdated();
  return FWaterlines;
}

void TCNMonohullGenerator::Intersect(const TMPlane& APlane, TCNIntersectionPoints& APoints) {
  EnsureUpdated();
  FCurvesIntersections.Intersect(APlane, APoints, esAny, 0);
}

std::unique_ptr<TPolyline> TCNMonohullGenerator::GenerateSection(double X) {
  const TCNLoftPlane LoftPlane{lpX, X};
  const TMPlane Plane = LoftPlaneToPlane(LoftPlane);
  TCNIntersectionPoints Points;
  Points.Intersect(*FManifold, Plane, nullptr, nullptr, esAny, 0);
  MhgDropCurvelessEdgePoints(Points);
  // The calculation section is lofted as the hull's own sections are, inside the form, held
  // above its foot through the waterlines' planes, and inside the outline the form draws at its
  // station. Lofted freely through the same crossings it swelled 0.01 m past a flat of side (a
  // waterline beam of 10.02 on a 10 m form), sagged below the keel beside the midship sections,
  // and hung below a yacht's keel: the hydrostatics measured a hull the lines do not draw.
  TMaxMin Outline = FFormBox;
  MhgSectionOutline(Points, FFormBox, X, Outline);
  std::vector<double> WaterlineLevels;
  for (int I = 0; I < FWaterlines.Count(); ++I) WaterlineLevels.push_back(FWaterlines.GetCurve(I)->LoftPlane().Offset);
  FCurvesIntersections.Intersect(Plane, Points, esAny, 0);
  if (Points.Count() > 1) {
    Points.ProjectOntoPlane(LoftPlane);
    Points.SortNearest();
    Points.RemoveDuplicates(0.005);
  }
  auto Loft = GenerateLoftCurve(LoftPlane, Points, &Outline, WaterlineLevels, {}, &FKeelProfile);
  if (!Loft || Loft->Count() == 0) return nullptr;
  std::unique_ptr<TPolyline> Result = MhgLoftPolyline(*Loft);
  if (Result) CloseSectionForExtents(Result.get(), FCurves->Size());
  return Result;
}

void TCNMonohullGenerator::Draw(IGraphics& View) {
  EnsureUpdated();
  for (int I = 0; I < FManifold->Vertices().Count(); ++I) FManifold->Vertices().GetVertex(I)->Draw(View);
  for (int I = 0; I < FManifold->Edges().Count(); ++I) FManifold->Edges().GetEdge(I)->Draw(View);
  FCurvesIntersections.Draw(View, false);
}

void TCNMonohullGenerator::DrawWithOptions(IGraphics& View, TCNMonohullGeneratorDebugDrawOptions Options,
                                           double AIndicatorLength) {
  if (Options.Contains(doGeneratorCurves)) FCurves->Draw(View);
  if (Options.Contains(doVertices))
    for (int I = 0; I < FManifold->Vertices().Count(); ++I) FManifold->Vertices().GetVertex(I)->Draw(View);
  if (Options.Contains(doEdges) || Options.Contains(doSurfaceTangents)) {
    TCNSurfaceDrawOptions EdgeOptions;
    if (Options.Contains(doEdges)) EdgeOptions.Include(sdoEdges);
    if (Options.Contains(doSurfaceTangents)) EdgeOptions.Include(sdoEdgeSurfaceTangents);
    for (int I = 0; I < FManifold->Edges().Count(); ++I)
      if (auto* Edge = dynamic_cast<TCNEdge*>(FManifold->Edges().GetEdge(I)))
        Edge->DrawWithOptions(View, EdgeOptions, AIndicatorLength);
  }
  if (Options.Contains(doFaces))
    for (int I = 0; I < FManifold->Faces().Count(); ++I) FManifold->Faces().GetFace(I)->Draw(View);
  if (Options.Contains(doWaterlineRefinementSections)) DrawWaterlineRefinementSections(View);
  if (Options.Contains(doTangentRefinementSections)) DrawTangentRefinementSections(View);
  if (Options.Contains(doGeneratedSections)) FGeneratedSections.Draw(View, false);
  if (Options.Contains(doSections)) FSections.Draw(View, false);
  if (Options.Contains(doWaterlines)) FWaterlines.Draw(View, false);
  if (Options.Contains(doButtocks)) FButtocks.Draw(View, false);
}

void TCNMonohullGenerator::DrawWaterlineRefinementSections(IGraphics& View) {
  for (auto& S : FWaterlineRefinementSections) S->Draw(View);
}

void TCNMonohullGenerator::DrawTangentRefinementSections(IGraphics& View) {
  for (auto& S : FTangentRefinementSections) S->Draw(View);
}

void TCNMonohullGenerator::ValidateReferences() {
  for (int I = 0; I < FCurves->Count(); ++I) FCurves->GetReference(I)->Validate();
}

// ---------------------------------------------------------------------------------------------
// Targets

double TCNMonohullGenerator::SummaryDivisor(double ALength, const char* AProperty) const {
  const double Divisor = ALength * FSectionAreaSummary.MaxSectionArea;
  if (Divisor == 0 || !std::isfinite(Divisor))
    throw Exception(std::string("TCNMonohullGenerator.") + AProperty +
                    " - The hull's extent or section area is not known, the value cannot be converted");
  return Divisor;
}

double TCNMonohullGenerator::Volume() const {
  const TSectionAreaSummary& S = FSectionAreaSummary;
  return FConstraints.Contains(gcCp) ? (S.XFwd - S.XAft) * FCp * S.MaxSectionArea : S.Volume;
}

void TCNMonohullGenerator::SetVolume(double Value) {
  FCp = Value / SummaryDivisor(FSectionAreaSummary.XFwd - FSectionAreaSummary.XAft, "SetVolume");
  FConstraints.Include(gcCp);
  Change();
}

double TCNMonohullGenerator::Cp() const { return FConstraints.Contains(gcCp) ? FCp : FSectionAreaSummary.Cp; }

void TCNMonohullGenerator::SetCp(double Value) {
  FCp = Value;
  FConstraints.Include(gcCp);
  Change();
}

double TCNMonohullGenerator::Cb() const {
  const TSectionAreaSummary& S = FSectionAreaSummary;
  if (!FConstraints.Contains(gcCp)) return S.Cb;
  const double BT = S.Breadth * S.Draught;
  return BT != 0 ? S.MaxSectionArea / BT * FCp : 0;
}

void TCNMonohullGenerator::SetCb(double Value) {
  const TSectionAreaSummary& S = FSectionAreaSummary;
  const double BT = S.Breadth * S.Draught;
  const double Cm = BT != 0 ? S.MaxSectionArea / BT : 0;
  if (Cm == 0 || !std::isfinite(Cm))
    throw Exception("TCNMonohullGenerator.SetCb - The hull's breadth, draught or section area is not known, the "
                    "value cannot be converted");
  FCp = Value / Cm;
  FConstraints.Include(gcCp);
  Change();
}

double TCNMonohullGenerator::LCB() const { return FConstraints.Contains(gcLCB) ? FLCB : FSectionAreaSummary.LCB; }

void TCNMonohullGenerator::SetLCB(double Value) {
  FLCB = Value;
  FConstraints.Include(gcLCB);
  Change();
}

double TCNMonohullGenerator::CpAft() const {
  return FConstraints.Contains(gcCpAft) ? FCpAft : FSectionAreaSummary.CpRun;
}

void TCNMonohullGenerator::SetCpAft(double Value) {
  FCpAft = Value;
  FConstraints.Include(gcCpAft);
  Change();
}

double TCNMonohullGenerator::CpForward() const {
  return FConstraints.Contains(gcCpFwd) ? FCpForward : FSectionAreaSummary.CpEntrance;
}

void TCNMonohullGenerator::SetCpForward(double Value) {
  FCpForward = Value;
  FConstraints.Include(gcCpFwd);
  Change();
}

double TCNMonohullGenerator::VolumeAft() const {
  const TSectionAreaSummary& S = FSectionAreaSummary;
  return FConstraints.Contains(gcCpAft) ? (S.XPMBAft - S.XAft) * FCpAft * S.MaxSectionArea : S.VolumeRun;
}

void TCNMonohullGenerator::SetVolumeAft(double Value) {
  FCpAft = Value / SummaryDivisor(FSectionAreaSummary.XPMBAft - FSectionAreaSummary.XAft, "SetVolumeAft");
  FConstraints.Include(gcCpAft);
  Change();
}

double TCNMonohullGenerator::VolumeForward() const {
  const TSectionAreaSummary& S = FSectionAreaSummary;
  return FConstraints.Contains(gcCpFwd) ? (S.XFwd - S.XPMBFwd) * FCpForward * S.MaxSectionArea : S.VolumeEntrance;
}

void TCNMonohullGenerator::SetVolumeForward(double Value) {
  FCpForward = Value / SummaryDivisor(FSectionAreaSummary.XFwd - FSectionAreaSummary.XPMBFwd, "SetVolumeForward");
  FConstraints.Include(gcCpFwd);
  Change();
}

void TCNMonohullGenerator::SetConstrainAtForwardFlatOfSide(bool Value) {
  if (Value)
    FConstraints.Include(gcFOSFwd);
  else
    FConstraints.Exclude(gcFOSFwd);
  Change();
}

void TCNMonohullGenerator::SetConstrainAtAftFlatOfSide(bool Value) {
  if (Value)
    FConstraints.Include(gcFOSAft);
  else
    FConstraints.Exclude(gcFOSAft);
  Change();
}

double TCNMonohullGenerator::BulbArea() const { return FConstraints.Contains(gcBulbArea) ? FBulbArea : -1; }

void TCNMonohullGenerator::SetBulbArea(double Value) {
  FBulbArea = Value;
  FConstraints.Include(gcBulbArea);
  Change();
}

double TCNMonohullGenerator::BulbVolume() const { return FConstraints.Contains(gcBulbVolume) ? FBulbVolume : -1; }

void TCNMonohullGenerator::SetBulbVolume(double Value) {
  FBulbVolume = Value;
  FConstraints.Include(gcBulbVolume);
  Change();
}

TCNMonohullGeneratorTargets TCNMonohullGenerator::Targets() const {
  return {FConstraints, FCp, FLCB, FCpForward, FCpAft, FBulbArea, FBulbVolume};
}

void TCNMonohullGenerator::SetTargets(const TCNMonohullGeneratorTargets& Value) {
  if (Value == Targets()) return;
  FConstraints = Value.Constraints;
  FCp = Value.Cp;
  FLCB = Value.LCB;
  FCpForward = Value.CpForward;
  FCpAft = Value.CpAft;
  FBulbArea = Value.BulbArea;
  FBulbVolume = Value.BulbVolume;
  Change();
}

void TCNMonohullGenerator::SetDesignDraught(double Value) {
  if (FHasDraught && Value == FDraught) return;
  FDraught = Value;
  FHasDraught = true;
  Change();
}

void TCNMonohullGenerator::SetUpdateStates(TCNMonohullGeneratorStages Value) {
  if (Value == FUpdateStages) return;
  FUpdateStages = Value;
  Change();
}

void TCNMonohullGenerator::SetTangentRefinementScheme(TCNEdgeTangentRefineScheme Value) {
  if (Value == FTangentRefinementScheme) return;
  FTangentRefinementScheme = Value;
  Change();
}

// ---------------------------------------------------------------------------------------------
// Text blocks

void TCNMonohullGenerator::WriteParametersToFile(std::ostream& F) {
  FGenerationSectionIntersects->WriteDataToFile(F, "GenerationSections");
  FSectionIntersects->WriteDataToFile(F, "Sections");
  FWaterlineIntersects->WriteDataToFile(F, "Waterlines");
  FButtockIntersects->WriteDataToFile(F, "Buttocks");
}

void TCNMonohullGenerator::ReadParametersFromFile(std::istream& F) {
  FGenerationSectionIntersects->ReadDataFromFile(F);
  FSectionIntersects->ReadDataFromFile(F);
  FWaterlineIntersects->ReadDataFromFile(F);
  FButtockIntersects->ReadDataFromFile(F);
}

void TCNMonohullGenerator::WriteDataToFile(std::ostream& F) {
  F << "Name=" << Name() << "\n";
  F << Format("Draught=%0.3f", FDraught) << "\n";
  F << "NumCurves=" << FCurves->Count() << "\n";
  for (int I = 0; I < FCurves->Count(); ++I) F << FCurves->GetReference(I)->Name() << "\n";
  WriteParametersToFile(F);
}

void TCNMonohullGenerator::ReadDataFromFile(std::istream& F) {
  static constexpr const char* Context = "TCNMonohullGenerator.ReadDataFromFile";
  SetName(BlockFieldText(MhgBlockLine(F, Context)));
  FDraught = TextToFloat(BlockFieldValue(MhgBlockLine(F, Context)));
  FHasDraught = true;
  const int Count = StrToInt(BlockFieldValue(MhgBlockLine(F, Context)));
  for (int I = 0; I < Count; ++I) FCurves->Add(MhgBlockLine(F, Context));
  ReadParametersFromFile(F);
}

void TCNMonohullGenerator::SaveProjectToFile(const std::string& AFileName) {
  std::ofstream F = CreateBlockFile(AFileName);
  for (int I = 0; I < FCurves->Count(); ++I)
    if (TCNCurve* Curve = FCurves->GetCurve(I)) {
      F << "[" << Curve->ClassName() << "]\n";
      Curve->WriteDataToFile(F);
      F << "\n";
    }
  F << "[" << ClassName() << "]\n";
  WriteDataToFile(F);
  FinishBlockFile(F, AFileName);
}

} // namespace hulvane
