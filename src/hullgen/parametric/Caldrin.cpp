/*
 * Builds a ship's hull as a B-spline surface from a few dozen dimensions. Setters store a
 * dimension and rerun, through Rebuild, the construction steps listed for it; these steps leave
 * their curves in members that later steps read, so their order matters. Calc runs the complete
 * chain: stations, section, stem, stern and tangent curves, then lengthwise blenders, then columns
 * of 12 points, and finally the net of FNumColumns by 12 points. CalcCurves stops before the
 * blenders and computes no net points. Named parameters, the text format, copying and the visual
 * class work on the same fields.
 */
#include "hullgen/parametric/Caldrin.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>

#include "crossnet/surface/GeometryFile.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSplineInterpolation.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineResampling.h"
#include "kernel/SectionPolylines.h"
#include "hullgen/parametric/ParameterNumber.h"
#include "kernel/TextBlocks.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

// Point I of a curve, appending points at the origin up to I when it has fewer.
TRPoint* GrownPointAt(TPolyline& L, int I) {
  while (L.Count() <= I)
    L.Add(0, 0, 0);
  return L.GetPoint(I);
}

void Put(TPolyline& L, int I, double X, double Y, double Z) {
  TRPoint* P = GrownPointAt(L, I);
  P->X = X;
  P->Y = Y;
  P->Z = Z;
}

void Put(TPolyline& L, int I, const TRPoint& Q) { Put(L, I, Q.X, Q.Y, Q.Z); }

// A point's position as a value.
struct TP {
  // A detached copy of the coordinates: the steps below can change one coordinate of it without
  // moving the curve or column it was read from.
  double X = 0, Y = 0, Z = 0;
};

TP Pos(const TRPoint& P) { return TP{P.X, P.Y, P.Z}; }

void Put(TPolyline& L, int I, const TP& Q) { Put(L, I, Q.X, Q.Y, Q.Z); }
void Append(TPolyline& L, const TP& Q) { L.Add(Q.X, Q.Y, Q.Z); }

// A point the construction cannot do without: a curve without one there ends the generation with
// a message instead of reading nothing.
TP Need(std::unique_ptr<TRPoint> P, const char* Curve, char Coord, double Value) {
  // The searches return null when the curve does not reach the value. The message names curve and
  // place, for example "Caldrin: the bow blender has no point at X = 12.500"; Rebuild stores such
  // a message, while Calc lets it pass to its caller.
  if (!P)
    throw Exception(Format("Caldrin: the %s has no point at %s = %s", Curve, std::string(1, Coord),
                           FormatWithDecimalPoint("%0.3f", Value)));
  return Pos(*P);
}

std::unique_ptr<TBSpline> NewSpline(int Order, TKnotType Knots = ktOpen) {
  auto S = std::make_unique<TBSpline>(Order);
  if (Knots != ktOpen)
    S->SetKnotType(Knots);
  return S;
}

std::unique_ptr<TBSpline> CopySpline(const TBSpline& S) {
  auto R = std::make_unique<TBSpline>(S.Order());
  R->SetKnotType(S.KnotType());
  R->AddPoints(S);
  return R;
}

// Consumes one line of the stream, so the number and order of calls must match the lines written.
double CaldrinLineValue(std::istream& F) { return TextToFloat(BlockFieldText(ReadBlockLine(F))); }

// The line y = Slope x + Intercept through two points given as (abscissa, ordinate).
TLine2D LineThrough(double A1, double O1, double A2, double O2) {
  // The abscissa need not be x. CalcBowFullness passes y first, which makes Slope the change of x
  // per unit of y, and CalcProjection uses both (x, y) and (x, z).
  return Line2DFromPoints(MakePoint2D(A1, O1), MakePoint2D(A2, O2));
}

TP ClampedFz(TCurve& C, double Z, const char* Name) {
  // The ends may run upward or downward, hence the min and max. A height beyond an end takes the
  // end's height instead of failing, which assumes that the two ends are the curve's extremes in
  // Z. The curve must hold at least one point.
  const double Z0 = C.GetPoint(0)->Z, Z1 = C.Last()->Z;
  const double Zc = std::clamp(Z, std::min(Z0, Z1), std::max(Z0, Z1));
  return Need(C.Fz(Zc), Name, 'Z', Zc);
}

// One row of the parameter list. A negative Decimals marks a boolean parameter; otherwise it is
// handed on with the parameter.
struct TCaldrinParameterRow {
  const char* Name;
  const char* Caption;
  const char* Unit;
  int Decimals;
  const char* Category;
};

constexpr const char* MainDimensions = "Main Dimensions";
constexpr const char* Midship = "Midship Section Characteristics";
constexpr const char* Entrance = "Entrance Characteristics";
constexpr const char* TransomCategory = "Transom Characteristics";
constexpr const char* Skeg = "Skeg Characteristics";

// The order here is the order in which the parameters are added. Apart from "HasBulb", a name must
// also stand in CALDRIN_NAMED_FIELDS: without a row there its value reads as "... not found" and
// setting it does nothing.
const TCaldrinParameterRow CaldrinParameterRows[] = {
    {"LBP", "Length BP", "m", 3, MainDimensions},
    {"Beam", "Beam", "m", 3, MainDimensions},
    {"Depth", "Depth", "m", 3, MainDimensions},
    {"Draught", "Draught", "m", 3, MainDimensions},
    {"PMBA", "Parallel Middlebody Aft", "m", 2, Midship},
    {"PMBF", "Parallel Middlebody Fwd", "m", 3, Midship},
    {"DeckAft", "Aft End of Side Deck", "m", 3, Midship},
    {"DeckForward", "Forward End of Side Deck", "m", 3, Midship},
    {"BilgeRadius", "Bilge Radius", "m", 3, Midship},
    {"HasBulb", "Bulbous Bow", "", -1, Entrance},
    {"DeckRadius", "Deck Radius", "m", 3, Entrance},
    {"StemRadius", "Stem Radius", "m", 3, Entrance},
    {"BowCurvature", "Bow Curvature", "%", 3, Entrance},
    {"StemOverhang", "Stem Overhang", "m", 3, Entrance},
    {"BulbLength", "Bulb Length", "m", 3, Entrance},
    {"BulbRadius", "Bulb Radius", "m", 3, Entrance},
    {"ForeFootRadius", "Forefoot Radius", "m", 3, Entrance},
    {"SternOverhang", "Stern Overhang", "m", 3, TransomCategory},
    {"TransomBeam", "Transom Beam", "m", 3, TransomCategory},
    {"TransomCurvature", "Transom Curvature", "%", 3, TransomCategory},
    {"TransomImmersion", "Transom Immersion", "m", 3, TransomCategory},
    {"RootHeight", "Root Height", "m", 3, Skeg},
    {"ShaftHeight", "Shaft Height", "m", 3, Skeg},
    {"BossToRoot", "Boss to Root", "m", 3, Skeg},
    {"BossStart", "Boss Start", "m", 3, Skeg},
    {"BossRadius", "Boss Radius", "m", 3, Skeg},
    {"FlatOfBottomStart", "Aft End of Flat Of Bottom", "m", 3, Skeg},
};

// Field and setter of each named parameter ("HasBulb" is handled apart).
struct TNamedField {
  // Reading goes straight to Field, but writing goes through Set, so that limits, dependent fields
  // and curves follow the new value.
  const char* Name;
  double TCaldrin::*Field;
  void (TCaldrin::*Set)(double);
};

} // namespace

// The data lines' keys in file order (the first, "BowShape=", is written apart).
struct TCaldrinDataLine {
  // The key includes its equals sign and is used for writing; reading assigns the values by
  // position.
  const char* Key;
  double TCaldrin::*Field;
};

// The curves, lists and parameter callbacks have to exist before DefaultValues, because that ends
// by calculating the construction curves into them. The curves get order 4, apart from
// FAftFullness with order 3.
TCaldrin::TCaldrin() : TBSplineSurface(0, 0) {
  FParameters = std::make_unique<TParameters>();
  FXParaml = std::make_unique<TPolyline>();
  FXParamF = std::make_unique<TPolyline>();
  FColumns = std::make_unique<TPolylineList>();
  for (auto* S : {&FStem, &FStern, &FFullStern, &FDeckline, &FDeck, &FMidSection, &FTransom, &FBowFlatTangent,
                  &FAftFlatTangent, &FBowFullNess, &FSternSide, &FProjection, &FTempLine})
    *S = NewSpline(4);
  FAftFullness = NewSpline(3);
  FBowBlenders = std::make_unique<TBSplineList>();
  FAftBlenders = std::make_unique<TBSplineList>();
  FBls = std::make_unique<TBSplineList>();
  FVerts = std::make_unique<TPolylineList>();
  FLengthModification = lsGeoSim;
  // The callbacks capture this object and look the value up by name at the time of the call, so
  // the fields stay the one source of the values and a set runs the matching setter.
  FParameters->SetOnGetParameter([this](TParameter* P, TParameterValue& V) { V = GetParameterValue(P->Name()); });
  FParameters->SetOnSetParameter([this](TParameter* P, TParameterValue& V) { SetParameterValue(P->Name(), V); });
  DefineParameters();
  FSize.Clear();
  DefaultValues();
}

TCaldrin::~TCaldrin() = default;

void TCaldrin::DefaultValues() {
  FBeam = 20;
  FDepth = 9.5;
  FBilgeRadius = 2.05;
  FLbp = 100;
  FBowRadiusAtDeck = 5.235;
  FParallelDeck = 52;
  FParallelDeckF = XMid() + 26;
  FParallelDeckA = XMid() - 26;
  FParallelDeckFullNess = 8;
  FBeamAtTransom = 12;
  FSternPost = 8.2;
  FForeOverHang = 2;
  FBowCurvature = 15;
  FDraught = 4.172;
  FBulbLength = 1.8;
  FBulbRadius = 1.92;
  FForeFootRadius = 2;
  FStemRadius = 0.1;
  FBowFullNessx = 3.904;
  // Both virtual ends are starting values: CalcFlatOfSideExtents in the rebuild below replaces
  // them with about 63.42 and 31.10, worked out from FFOSBow = 60 and FFOSAft = 40.
  FFOSBowVirtual = 69;
  FFOSAftVirtual = 31;
  FBowShape = bsNoBulb;
  // This gives -0.86, a transom edge above the water: FDraught - FTransomImmersion puts its lowest
  // point 5.032 above the base line.
  FTransomImmersion = FDraught - 5.032;
  FTransomBeam = 12;
  FTransomCurvature = 50;
  FTransomLowerAngle = 0.17453292519943295;
  FTransomUpperAngle = 0.17453292519943295;
  FTransomRadius = 1;
  FTransomBehindAP = 5;
  FFOSBow = 60;
  FFOSAft = 40;
  // The root height follows from the transom edge: 5.032 * 2 / 3 - 0.06 = 3.295. The flat of
  // bottom below follows from the boss: 1.7 * 1.3 + 1.53 = 3.74. Both are set once here; later
  // changes of the boss or draught leave them alone.
  FStRootHeight = (FDraught - FTransomImmersion) * 2 / 3 - 0.06;
  FStShaftHeight = 1.906;
  FStBossToRoot = 1.3;
  FStBossRadius = 0.332;
  FStIntermeadiateHeight = 4.55;
  FStBossStart = 1.53;
  FStFlatOfBottomStart = 1.7 * FStBossToRoot + FStBossStart;
  FStFullNess = 0.2397;
  // The list depends on the bow shape just reset, so a filled list is made anew; an empty one
  // stays empty.
  if (FParameters->Count() != 0)
    DefineParameters();
  Rebuild({&TCaldrin::CalcCurves});
}

void TCaldrin::DefineParameters() {
  // The list is emptied and refilled, as the bow shape decides its rows: a bulb brings BulbLength
  // and BulbRadius, a bow without one brings ForeFootRadius. Whoever changes FBowShape has to call
  // this afterwards, as SetBowShape, AssignCaldrin and ReadDataFromFile do.
  FParameters->Clear();
  for (const TCaldrinParameterRow& Row : CaldrinParameterRows) {
    const std::string Name = Row.Name;
    if ((Name == "BulbLength" || Name == "BulbRadius") && !HasBulb())
      continue;
    if (Name == "ForeFootRadius" && HasBulb())
      continue;
    if (Row.Decimals < 0)
      FParameters->AddParameter(Row.Name, Row.Caption, Row.Unit, Row.Category, ptBoolean);
    else
      FParameters->AddParameter(Row.Name, Row.Caption, Row.Unit, Row.Category, Row.Decimals);
  }
}


namespace {
// The comparison is exact and case-sensitive; an unknown name gives nullptr, which both callers
// test.
const TNamedField* FindNamedField(const std::string& AName, const TNamedField* Begin, const TNamedField* End) {
  for (const TNamedField* F = Begin; F != End; ++F)
    if (AName == F->Name)
      return F;
  return nullptr;
}
} // namespace

// The getter and the setter expand the same table, which keeps name, field and setter in step.
// Expanding it inside member functions lets it name members whatever their access. Names and
// fields differ in places: "PMBA" is FFOSAft and "DeckAft" is FParallelDeckA.
#define CALDRIN_NAMED_FIELDS                                                                                  \
  static const TNamedField Fields[] = {                                                                      \
      {"LBP", &TCaldrin::FLbp, &TCaldrin::SetLbp},                                                             \
      {"Beam", &TCaldrin::FBeam, &TCaldrin::SetBeam},                                                          \
      {"Depth", &TCaldrin::FDepth, &TCaldrin::SetDepth},                                                       \
      {"Draught", &TCaldrin::FDraught, &TCaldrin::SetDraught},                                                 \
      {"PMBA", &TCaldrin::FFOSAft, &TCaldrin::SetFlatOfSideAft},                                               \
      {"PMBF", &TCaldrin::FFOSBow, &TCaldrin::SetFlatOfSideBow},                                               \
      {"DeckAft", &TCaldrin::FParallelDeckA, &TCaldrin::SetParallelDeckA},                                     \
      {"DeckForward", &TCaldrin::FParallelDeckF, &TCaldrin::SetParallelDeckF},                                 \
      {"BilgeRadius", &TCaldrin::FBilgeRadius, &TCaldrin::SetBilgeRadius},                                     \
      {"DeckRadius", &TCaldrin::FBowRadiusAtDeck, &TCaldrin::SetBowRadiusAtDeck},                              \
      {"StemRadius", &TCaldrin::FStemRadius, &TCaldrin::SetStemRadius},                                        \
      {"BowCurvature", &TCaldrin::FBowCurvature, &TCaldrin::SetBowCurvature},                                  \
      {"StemOverhang", &TCaldrin::FForeOverHang, &TCaldrin::SetForeOverHang},                                  \
      {"BulbLength", &TCaldrin::FBulbLength, &TCaldrin::SetBulbLength},                                        \
      {"BulbRadius", &TCaldrin::FBulbRadius, &TCaldrin::SetBulbRadius},                                        \
      {"ForeFootRadius", &TCaldrin::FForeFootRadius, &TCaldrin::SetForeFootRadius},                            \
      {"SternOverhang", &TCaldrin::FTransomBehindAP, &TCaldrin::SetTransomBehindAP},                           \
      {"TransomBeam", &TCaldrin::FTransomBeam, &TCaldrin::SetTransomBeam},                                     \
      {"TransomCurvature", &TCaldrin::FTransomCurvature, &TCaldrin::SetTransomCurvature},                      \
      {"TransomImmersion", &TCaldrin::FTransomImmersion, &TCaldrin::SetTransomImmersion},                      \
      {"RootHeight", &TCaldrin::FStRootHeight, &TCaldrin::SetStRootHeight},                                    \
      {"ShaftHeight", &TCaldrin::FStShaftHeight, &TCaldrin::SetStShaftHeight},                                 \
      {"BossToRoot", &TCaldrin::FStBossToRoot, &TCaldrin::SetStBossToRoot},                                    \
      {"BossStart", &TCaldrin::FStBossStart, &TCaldrin::SetStBossStart},                                       \
      {"BossRadius", &TCaldrin::FStBossRadius, &TCaldrin::SetStBossRadius},                                    \
      {"FlatOfBottomStart", &TCaldrin::FStFlatOfBottomStart, &TCaldrin::SetStFlatOfBottomStart},               \
  };

TParameterValue TCaldrin::GetParameterValue(const std::string& AName) const {
  if (AName == "HasBulb")
    return HasBulb();
  CALDRIN_NAMED_FIELDS
  if (const TNamedField* F = FindNamedField(AName, std::begin(Fields), std::end(Fields)))
    return this->*F->Field;
  // An unknown name does not throw: the text itself becomes the value.
  return AName + " not found";
}

namespace {

std::string CaldrinMetres(double AValue) { return FloatToStrFixed(AValue, 3) + " m"; }

// Why the value the panel or a script gives the named parameter is refused, naming the bound it
// crosses; empty when it is within its bounds. A value the setters would otherwise cut to the
// bound silently builds another hull than the one asked for.
std::string CaldrinBoundError(const TCaldrin& AShip, const std::string& AName, double AValue) {
  // Builds the sentence from caption, value and bound, so that the branches below supply just the
  // limit that was crossed.
  auto Refused = [AValue](const char* ACaption, const char* AUnit, const std::string& ABound) {
    return std::string(ACaption) + " " + FloatToStrFixed(AValue, 3) + " " + AUnit + " refused: it must be " + ABound;
  };
  if (AName == "BilgeRadius") {
    // Written as a negated comparison so that a NaN, for which every ordered comparison is false,
    // is refused too.
    if (!(AValue >= 0)) return Refused("Bilge Radius", "m", "at least 0 m");
    // The tighter of the two upper bounds is named. With Beam 20 and Depth 9.5, half the beam is
    // 10 and exceeds the depth, so 9.7 falls through to the next test and is refused for the
    // Depth.
    if (AShip.Beam() / 2 <= AShip.Depth() && AValue > AShip.Beam() / 2)
      return Refused("Bilge Radius", "m", "at most half the Beam (" + CaldrinMetres(AShip.Beam() / 2) + ")");
    if (AValue > AShip.Depth())
      return Refused("Bilge Radius", "m", "at most the Depth (" + CaldrinMetres(AShip.Depth()) + ")");
  } else if (AName == "StemOverhang") {
    if (!(AValue >= 0)) return Refused("Stem Overhang", "m", "at least 0 m");
    if (AValue > AShip.Draught())
      return Refused("Stem Overhang", "m", "at most the Draught (" + CaldrinMetres(AShip.Draught()) + ")");
  } else if (AName == "BowCurvature") {
    if (!(std::abs(AValue) <= 100)) return Refused("Bow Curvature", "%", "between -100 % and 100 %");
  } else if (AName == "BulbLength") {
    if (!(AValue >= 0)) return Refused("Bulb Length", "m", "at least 0 m");
    // The same limit as in SetBulbLength: a stem overhang of 2 m allows a bulb of up to 3 m. These
    // bounds must be changed together with those of the setters, or a value accepted here would
    // still be cut there.
    if (AValue > 1.5 * AShip.ForeOverHang())
      return Refused("Bulb Length", "m",
                     "at most 1.5 times the Stem Overhang (" + CaldrinMetres(1.5 * AShip.ForeOverHang()) + ")");
  } else if (AName == "ForeFootRadius") {
    if (!(AValue >= 0)) return Refused("Forefoot Radius", "m", "at least 0 m");
    if (AValue > AShip.Draught())
      return Refused("Forefoot Radius", "m", "at most the Draught (" + CaldrinMetres(AShip.Draught()) + ")");
  }
  // Names without a branch above have no bounds and come out as accepted.
  return {};
}

} // namespace

void TCaldrin::SetParameterValue(const std::string& AName, const TParameterValue& AValue) {
  if (AName == "HasBulb") {
    // Text is compared without regard to case: "true" and "1" give a bulb, and other text removes
    // it. Values that are not text count as a bulb when they convert to a nonzero number, and
    // leave the ship as it is when they do not convert.
    if (const std::string* S = std::get_if<std::string>(&AValue)) {
      const std::string U = UpperCase(*S);
      SetHasBulb(U == "TRUE" || U == "1");
    } else if (const std::optional<double> V = ParameterNumber(AValue))
      SetHasBulb(*V != 0);
    return;
  }
  const std::optional<double> V = ParameterNumber(AValue);
  // A value that is no number is ignored and the field keeps its old value, whereas a number out
  // of bounds throws below.
  if (!V)
    return;
  CALDRIN_NAMED_FIELDS
  if (const TNamedField* F = FindNamedField(AName, std::begin(Fields), std::end(Fields))) {
    // A value outside its bounds is refused whole, before it reaches the curves.
    if (const std::string Error = CaldrinBoundError(*this, F->Name, *V); !Error.empty())
      throw Exception(Error);
    (this->*F->Set)(*V);
  }
}
#undef CALDRIN_NAMED_FIELDS

void TCaldrin::Rebuild(std::initializer_list<void (TCaldrin::*)()> Steps) {
  // The steps run in the order given and stop at the first exception. Its message is kept in
  // FCurvesError instead of being thrown, the dimension already stored stays, and curves of the
  // steps not reached keep their previous shape. A run that completes clears the message.
  try {
    for (auto Step : Steps)
      (this->*Step)();
    FCurvesError.clear();
  } catch (const std::exception& E) {
    FCurvesError = E.what();
  }
}

void TCaldrin::RebuildDeckGroup() {
  // The order follows the data: the extents give the virtual ends, the stations are laid out from
  // these, the tangents use the same ends, and the deck reads the stations of the bow columns. The
  // station step also empties the net and the column points, so Calc must run before there is a
  // hull surface again.
  Rebuild({&TCaldrin::CalcFlatOfSideExtents, &TCaldrin::CalcColumnStations, &TCaldrin::CalcBowFlatTangent,
           &TCaldrin::CalcAftFlatTangent, &TCaldrin::CalcDeck});
}

void TCaldrin::SetBeam(double Value) {
  FBeam = Value;
  // The midship section comes first because the aft flat tangent takes its last four points from
  // it.
  Rebuild({&TCaldrin::CalcMidSection, &TCaldrin::CalcBowFlatTangent, &TCaldrin::CalcAftFlatTangent,
           &TCaldrin::CalcDeck});
}

void TCaldrin::SetDepth(double Value) {
  FDepth = Value;
  // The stem must be rebuilt before the deck, whose forward end is stem point 11.
  Rebuild({&TCaldrin::CalcMidSection, &TCaldrin::CalcBowFlatTangent, &TCaldrin::CalcAftFlatTangent,
           &TCaldrin::CalcStem, &TCaldrin::CalcStern, &TCaldrin::CalcTransom, &TCaldrin::CalcDeck});
}

void TCaldrin::SetBilgeRadius(double Value) {
  if (Value < 0)
    Value = 0;
  // Applying both limits in turn leaves the smaller one in force: with beam 20 and depth 9.5 a
  // radius of 12 becomes 10 and then 9.5.
  if (Value > FBeam / 2)
    Value = FBeam / 2;
  if (Value > FDepth)
    Value = FDepth;
  FBilgeRadius = Value;
  Rebuild({&TCaldrin::CalcMidSection, &TCaldrin::CalcBowFlatTangent, &TCaldrin::CalcAftFlatTangent});
}

void TCaldrin::SetLbp(double Value) {
  // The ratio must be taken before the old length is overwritten; an old length of zero gives 1,
  // so nothing is scaled. In lsGeoSim mode, going from 100 to 120 gives K = 1.2 and a beam of 20
  // becomes 24. The stem and transom curvatures are percentages and are left out of the scaling.
  // Other modes change the length and no other dimension here.
  const double K = FLbp != 0 ? Value / FLbp : 1;
  FLbp = Value;
  if (FLengthModification == lsGeoSim) {
    for (double* F : {&FBeam, &FDepth, &FBilgeRadius, &FBowRadiusAtDeck, &FParallelDeckF, &FParallelDeckA,
                      &FForeOverHang, &FDraught, &FStemRadius, &FBulbLength, &FBulbRadius, &FFOSBow,
                      &FForeFootRadius, &FTransomImmersion, &FTransomBeam, &FTransomRadius, &FTransomBehindAP,
                      &FFOSAft, &FStRootHeight, &FStShaftHeight, &FStBossToRoot, &FStFlatOfBottomStart,
                      &FAftBulbTrailingEdge, &FStBossRadius, &FStIntermeadiateHeight, &FStBossStart,
                      &FStFullNess})
      *F *= K;
    // Derived from the scaled ends, which keeps the rule of the setters below: FParallelDeck =
    // FParallelDeckF - FParallelDeckA.
    FParallelDeck = FParallelDeckF - FParallelDeckA;
  }
  Rebuild({&TCaldrin::CalcFlatOfSideExtents, &TCaldrin::CalcColumnStations, &TCaldrin::CalcMidSection,
           &TCaldrin::CalcBowFlatTangent, &TCaldrin::CalcAftFlatTangent, &TCaldrin::CalcStem,
           &TCaldrin::CalcStern, &TCaldrin::CalcTransom, &TCaldrin::CalcDeck});
}

void TCaldrin::SetBowRadiusAtDeck(double Value) {
  FBowRadiusAtDeck = Value;
  Rebuild({&TCaldrin::CalcDeck});
}

void TCaldrin::SetParallelDeck(double Value) {
  FParallelDeck = Value;
  // A length given alone is laid half to each side of XMid(), so ends set separately before are
  // lost.
  FParallelDeckF = XMid() + Value / 2;
  FParallelDeckA = XMid() - Value / 2;
  RebuildDeckGroup();
}

void TCaldrin::SetParallelDeckF(double Value) {
  FParallelDeckF = Value;
  FParallelDeck = Value - FParallelDeckA;
  RebuildDeckGroup();
}

void TCaldrin::SetParallelDeckA(double Value) {
  FParallelDeckA = Value;
  FParallelDeck = FParallelDeckF - Value;
  RebuildDeckGroup();
}

void TCaldrin::SetFlatOfSideBow(double Value) {
  const double X = XMax();
  // Moves the deck's forward end along so that the ratio of the two distances from XMax() is kept;
  // the old FFOSBow is needed for that and is overwritten afterwards. With X = 100, FFOSBow = 60
  // and the deck end at 76 the ratio is 24 / 40 = 0.6, and a new value of 50 puts the deck end at
  // 100 - 0.6 * 50 = 70.
  FParallelDeckF = (Value - X) * ((FParallelDeckF - X) / (FFOSBow - X)) + X;
  FFOSBow = Value;
  FParallelDeck = FParallelDeckF - FParallelDeckA;
  RebuildDeckGroup();
}

void TCaldrin::SetFlatOfSideAft(double Value) {
  const double X = XMin();
  // The mirror of SetFlatOfSideBow, with the distances measured from XMin(): the deck's aft end
  // keeps its ratio to the aft flat of side.
  FParallelDeckA = (Value - X) * ((FParallelDeckA - X) / (FFOSAft - X)) + X;
  FFOSAft = Value;
  FParallelDeck = FParallelDeckF - FParallelDeckA;
  RebuildDeckGroup();
}

void TCaldrin::SetForeOverHang(double Value) {
  // The overhang is limited to the range from 0 to the draught. CalcStem has to precede CalcDeck,
  // which ends on the top of the stem.
  FForeOverHang = std::min(std::max(Value, 0.0), FDraught);
  if (Value < 0)
    FForeOverHang = 0;
  Rebuild({&TCaldrin::CalcStem, &TCaldrin::CalcDeck});
}

void TCaldrin::SetBowCurvature(double Value) {
  // The sign survives the limit: -130 becomes -100.
  FBowCurvature = std::abs(Value) > 100 ? std::copysign(100.0, Value) : Value;
  Rebuild({&TCaldrin::CalcStem});
}

void TCaldrin::SetDraught(double Value) {
  FDraught = Value;
  Rebuild({&TCaldrin::CalcStem});
}

void TCaldrin::SetBulbLength(double Value) {
  if (Value < 0)
    Value = 0;
  if (Value > 1.5 * FForeOverHang)
    Value = 1.5 * FForeOverHang;
  FBulbLength = Value;
  Rebuild({&TCaldrin::CalcStem});
}

void TCaldrin::SetForeFootRadius(double Value) {
  if (Value < 0)
    Value = 0;
  if (Value > FDraught)
    Value = FDraught;
  FForeFootRadius = Value;
  Rebuild({&TCaldrin::CalcStem});
}

void TCaldrin::SetTransomImmersion(double Value) {
  FTransomImmersion = Value;
  // Both curves start from the height FDraught - FTransomImmersion, the transom's lowest point,
  // and so must be rebuilt together to keep meeting there.
  Rebuild({&TCaldrin::CalcTransom, &TCaldrin::CalcStern});
}

void TCaldrin::SetTransomBeam(double Value) {
  FTransomBeam = Value;
  Rebuild({&TCaldrin::CalcTransom, &TCaldrin::CalcDeck});
}

void TCaldrin::SetTransomCurvature(double Value) {
  FTransomCurvature = Value;
  Rebuild({&TCaldrin::CalcTransom});
}

void TCaldrin::SetTransomBehindAP(double Value) {
  FTransomBehindAP = Value;
  // The overhang gives the transom plane, the first stern point and the first deck point their
  // common X.
  Rebuild({&TCaldrin::CalcTransom, &TCaldrin::CalcStern, &TCaldrin::CalcDeck});
}

void TCaldrin::SetStRootHeight(double Value) {
  // The setters of the stern's dimensions from here to SetStIntermeadiateHeight store the value as
  // given, without limits, and rebuild the stern profile alone.
  FStRootHeight = Value;
  Rebuild({&TCaldrin::CalcStern});
}
void TCaldrin::SetStShaftHeight(double Value) {
  FStShaftHeight = Value;
  Rebuild({&TCaldrin::CalcStern});
}
void TCaldrin::SetStBossToRoot(double Value) {
  FStBossToRoot = Value;
  Rebuild({&TCaldrin::CalcStern});
}
void TCaldrin::SetStFlatOfBottomStart(double Value) {
  FStFlatOfBottomStart = Value;
  Rebuild({&TCaldrin::CalcStern});
}
void TCaldrin::SetStBossRadius(double Value) {
  FStBossRadius = Value;
  Rebuild({&TCaldrin::CalcStern});
}
void TCaldrin::SetStBossStart(double Value) {
  FStBossStart = Value;
  Rebuild({&TCaldrin::CalcStern});
}
void TCaldrin::SetStIntermeadiateHeight(double Value) {
  FStIntermeadiateHeight = Value;
  Rebuild({&TCaldrin::CalcStern});
}

void TCaldrin::SetBowShape(TBowShape Value) {
  // An unchanged shape returns early, which spares the curves and keeps the parameter list from
  // being cleared and refilled for nothing.
  if (Value == FBowShape)
    return;
  FBowShape = Value;
  Rebuild({&TCaldrin::CalcStem, &TCaldrin::CalcBowFlatTangent});
  DefineParameters();
}

void TCaldrin::SetBowShapeAsString(const std::string& Value) {
  // Case is ignored and "NO" may stand anywhere in the text; text without it, an empty one
  // included, selects the bulb.
  SetBowShape(UpperCase(Value).find("NO") != std::string::npos ? bsNoBulb : bsBulb);
}

void TCaldrin::SetParallelDeckFullNess(double Value) {
  FParallelDeckFullNess = Value;
  Rebuild({&TCaldrin::CalcBowFlatTangent, &TCaldrin::CalcAftFlatTangent, &TCaldrin::CalcDeck});
}

void TCaldrin::SetBeamAtTransom(double Value) {
  FBeamAtTransom = Value;
  Rebuild({&TCaldrin::CalcTransom, &TCaldrin::CalcDeck});
}

// ---------------------------------------------------------------------------------------------
// Construction curves

void TCaldrin::CalcFlatOfSideExtents() {
  const double Rb = FBilgeRadius, L = FLbp;
  // The two ends of the flat of side may not cross XMid(). This writes to the fields themselves,
  // so the value read back can differ from the one set.
  if (FFOSAft > XMid())
    FFOSAft = XMid();
  if (FFOSBow < XMid())
    FFOSBow = XMid();
  const double A = Rb / 2 + FTransomBehindAP + FStBossStart + FStBossToRoot;
  // The virtual end lies 5/7 of the way from A to FFOSAft. With the default dimensions A = 1.025 +
  // 5 + 1.53 + 1.3 = 8.855 and FFOSAft = 40 gives 8.855 + 31.145 * 5 / 7 = 31.10.
  FFOSAftVirtual = A + (FFOSAft - A) * 5 / 7;
  if (FFOSAftVirtual < 0.2 * L) {
    FFOSAftVirtual = 0.2 * L;
    // When the virtual end is raised to its minimum, the factor 7 / 5 inverts the relation above,
    // so that FFOSAft and the virtual end still belong together.
    FFOSAft = A + (FFOSAftVirtual - A) * 7 / 5;
  }
  const double D = (FFOSAftVirtual - A) / 5;
  // The forward end is shifted by a fifth of the aft run less half the bilge radius: 60 + 4.449 -
  // 1.025 = 63.42 for the defaults. If the cap at 0.8 of the length applies, FFOSBow is worked
  // back from it by the same shift.
  FFOSBowVirtual = FFOSBow + D - Rb / 2;
  if (FFOSBowVirtual > 0.8 * L) {
    FFOSBowVirtual = 0.8 * L;
    FFOSBow = FFOSBowVirtual - (D - Rb / 2);
  }
}

void TCaldrin::CalcColumnStations() {
  const double Rb = FBilgeRadius, Fv = FFOSBowVirtual;
  double X[11];
  // Columns 0 to 3 cover the stern from the transom to the skeg root, with column 1 midway between
  // 0 and 2. Defaults: -5, -2.385, 0.23 and 2.83. Column 8 stands half a bilge radius aft of the
  // virtual end, and its distance from column 3 sets the spacing G for columns 4 to 10.
  X[0] = -FTransomBehindAP;
  X[3] = FStBossStart + FStBossToRoot;
  X[2] = X[3] - 2 * FStBossToRoot;
  X[1] = (X[0] + X[2]) / 2;
  X[8] = FFOSAftVirtual - Rb / 2;
  const double G = (X[8] - X[3]) / 5;
  for (int I = 4; I <= 10; ++I)
    X[I] = X[3] + (I - 3) * G;
  const double H = X[10];
  // Len is the gap between column 10 and the first bow column; it is filled with N steps of about
  // G. For the defaults G = 5.449, column 10 is at 40.975 and Len = 23.474, so Len / G = 4.31 and
  // N = 4.
  const double Len = (Rb / 2 + Fv) - H;
  // The ratio in single precision, rounded half to even by the current (nearest) rounding mode.
  const long N = std::lrint(static_cast<float>(Len / G));
  // The negated test also catches a NaN spacing. The check stands before the columns and their
  // counts are touched, so a refusal leaves the earlier ones in place. N = 0 is allowed: the loop
  // that divides by N is then skipped.
  if (!(G > 0) || N < 0 || N > 10000)
    throw Exception(Format("Caldrin: the flat of side leaves no room for the columns between the run and the "
                           "entrance (%d columns)",
                           static_cast<int>(G > 0 ? N : -1)));
  FColumns->Clear();
  for (int I = 0; I < 12; ++I)
    FColumns->Add(std::make_unique<TPolyline>());
  for (int I = 0; I <= 10; ++I)
    FColumns->GetPolyline(I)->SetX(X[I]);
  for (int I = 1; I <= N; ++I) {
    if (10 + I >= FColumns->Count())
      FColumns->Add(std::make_unique<TPolyline>());
    FColumns->GetPolyline(10 + I)->SetX(H + I * Len / N);
  }
  // N = 4 gives FFirstBowColumn = 14 and FNumColumns = 23, so the nine bow columns are 14 to 22.
  // Later steps address the last four of them by counting back from FNumColumns.
  FFirstBowColumn = static_cast<int>(N) + 10;
  FNumColumns = static_cast<int>(N) + 19;
  const double L = FLbp, Rs = FStemRadius, BL = FBulbLength;
  // A fifth of the distance from the first bow column to a point three bulb lengths and a stem
  // radius aft of L. That point is the station of column FNumColumns - 4.
  const double S = (L - Rs - 3 * BL - (Rb / 2 + Fv)) / 5;
  const double A = AngleOfVector2D(FDepth - FDraught, FForeOverHang);
  for (int K = 0; K <= 8; ++K) {
    const int C = FFirstBowColumn + K;
    while (FColumns->Count() <= C)
      FColumns->Add(std::make_unique<TPolyline>());
    double Station = Rb / 2 + Fv + K * S;
    if (K == 0)
      Station = Rb / 2 + Fv;
    else if (C == FNumColumns - 4)
      Station = L - Rs - 3 * BL;
    else if (C == FNumColumns - 3)
      Station = HasBulb() ? L - Rs
                          : L + FForeOverHang - FDepth * FForeOverHang / (FDepth - FDraught) -
                                std::tan(A / 2) * FForeFootRadius / 2;
    FColumns->GetPolyline(C)->SetX(Station);
  }
  TBSplineSurface::Clear();
  DefineSurface(FNumColumns, 12);
  // The qualified call removes the points and keeps the station given by SetX, which the deck, the
  // blenders and the column steps read afterwards.
  for (int C = 0; C < FNumColumns; ++C)
    FColumns->GetPolyline(C)->TRPoints::Clear();
}

void TCaldrin::CalcMidSection() {
  const double Xm = XMid(), B = FBeam, Rb = FBilgeRadius, H = FDepth;
  // Half a section in 12 points, which become the 12 rows of the net: 0 to 3 along the flat
  // bottom, 3 to 6 around the bilge, 6 to 11 up the side. With beam 20, depth 9.5 and bilge radius
  // 2.05 the bottom ends at y = 7.95, the side starts at z = 2.05 and its points are 1.49 apart.
  const double Bb = B / 2 - Rb, E = H - Rb;
  TBSpline& M = *FMidSection;
  Put(M, 0, Xm, 0, 0);
  Put(M, 1, Xm, Bb / 3, 0);
  Put(M, 2, Xm, 2 * Bb / 3, 0);
  Put(M, 3, Xm, Bb, 0);
  Put(M, 4, Xm, Bb + Rb / 2, 0);
  Put(M, 5, Xm, B / 2, Rb / 2);
  Put(M, 6, Xm, B / 2, Rb);
  for (int K = 1; K <= 4; ++K)
    Put(M, 6 + K, Xm, B / 2, Rb + K * E / 5);
  Put(M, 11, Xm, B / 2, H);
}

void TCaldrin::CalcStem() {
  const double L = FLbp, H = FDepth, T = FDraught, OH = FForeOverHang, C = FBowCurvature;
  // A is the slope of the straight stem line from the waterline point (L, T) to the deck, and D
  // its angle from the vertical. The curvature takes a percentage of D as the angle E: 15 % bends
  // the ends of the upper stem by 0.15 * D away from the line, and a negative value bends them the
  // other way.
  const double A = AngleOfVector2D(H - T, OH);
  const double Ls = Hypotenuse(H - T, OH);
  const double D = M_PI / 2 - A;
  const double E = C / 100 * D;
  std::vector<TMVector> Local;
  double G = 0;
  if (!HasBulb()) {
    // G is the tangent length of a circle of the forefoot radius between the base line and the
    // stem, radius times the tangent of half the turn. R is the distance down the stem from the
    // waterline to the base line. Points at G / 2 and G on both sides of the corner round it off.
    G = FForeFootRadius * std::tan((E + A) / 2);
    const double R = T / std::cos(D - E);
    for (double P : {-(R - G / 2), -(R - G), -(R - G) / 2})
      Local.push_back(TMVector{P * std::cos(E), 0, P * std::sin(E)});
  } else {
    const double Rs = FStemRadius;
    Local.push_back(TMVector{-Rs * (std::cos(E) - std::sin(E)), 0, -Rs * (std::sin(E) + std::cos(E))});
    Local.push_back(TMVector{-Rs * std::cos(E), 0, -Rs * std::sin(E)});
  }
  const double T2 = std::tan(E / 2) + std::tan(E);
  // This point is the waterline point and must end up as index 6 with or without a bulb, since
  // CalcStemSide and the rows of the net count on it. Three base points and three lower points
  // precede it without a bulb, four and two with one; either way the stem has 12 points.
  Local.push_back(TMVector{0, 0, 0});
  Local.push_back(TMVector{Ls / 5, 0, Ls / 5 * std::tan(E)});
  Local.push_back(TMVector{2 * Ls / 5, 0, Ls / 5 * T2});
  Local.push_back(TMVector{3 * Ls / 5, 0, Ls / 5 * T2});
  Local.push_back(TMVector{4 * Ls / 5, 0, Ls / 5 * std::tan(E)});
  Local.push_back(TMVector{Ls, 0, 0});
  TBSpline& S = *FStem;
  S.Clear();
  if (!HasBulb()) {
    const double Hk = T * std::tan(D - E);
    S.Add(L - Hk - 1.5 * G, 0, 0);
    S.Add(L - Hk - G, 0, 0);
    S.Add(L - Hk - G / 2, 0, 0);
  } else {
    // With a bulb the profile starts where the stem line, extended downwards, meets the base line,
    // then runs out to L + FBulbLength between a quarter and three quarters of the draught.
    S.Add(XMax() - H * OH / (H - T), 0, 0);
    S.Add(L, 0, 0);
    S.Add(L + FBulbLength, 0, T / 4);
    S.Add(L + FBulbLength, 0, 3 * T / 4);
  }
  // Local x runs along the stem line (cos a, sin a), local z square to it (-sin a, cos a).
  const double Ca = std::cos(A), Sa = std::sin(A);
  for (const TMVector& P : Local)
    S.Add(L + P.X * Ca - P.Z * Sa, 0, T + P.X * Sa + P.Z * Ca);
  // The setters can call this step when no columns have been laid out yet; the stem is then kept
  // without a copy in the last column.
  if (FNumColumns > 0 && FColumns->Count() >= FNumColumns) {
    TPolyline& Last = *FColumns->GetPolyline(FNumColumns - 1);
    for (int I = 0; I < S.Count(); ++I)
      Put(Last, I, *S.GetPoint(I));
  }
}

void TCaldrin::CalcStemSide() {
  TPolyline& Side = *FColumns->GetPolyline(FNumColumns - 2);
  const TBSpline& S = *FStem;
  const double Rs = FStemRadius, Rd = FBowRadiusAtDeck, T = FDraught, H = FDepth;
  // The column beside the stem repeats the stem's X and Z with a breadth. It starts on the
  // centreline, has the stem radius up to the waterline at index 6 and widens with the square of
  // the height above it: at the deck the default gives 0.1 + 5.235 / 2 = 2.7175.
  Put(Side, 0, *S.GetPoint(0));
  for (int I = 1; I <= 6; ++I)
    Put(Side, I, S.GetPoint(I)->X, Rs, S.GetPoint(I)->Z);
  for (int I = 7; I <= 11; ++I) {
    const double Z = S.GetPoint(I)->Z;
    Put(Side, I, S.GetPoint(I)->X, Rs + (Rd / 2) * (Z - T) * (Z - T) / ((H - T) * (H - T)), Z);
  }
  // Without a bulb the two lowest rows of the next column aft are fixed here. CalcBowColumns
  // continues from the points it finds, so they must be in place before it runs.
  if (!HasBulb()) {
    TPolyline& A = *FColumns->GetPolyline(FNumColumns - 3);
    const double X2 = S.GetPoint(2)->X;
    Put(A, 0, X2, 0, 0);
    Put(A, 1, X2, Rs, 0);
  }
}

void TCaldrin::CalcBowFlatTangent() {
  const double B = FBeam, Rb = FBilgeRadius, H = FDepth, Pdf = FParallelDeckF, Fv = FFOSBowVirtual;
  TBSpline& F = *FBowFlatTangent;
  Put(F, 0, Pdf, B / 2, H);
  Put(F, 1, Fv + Rb / 2, B / 2, Rb);
  Put(F, 2, Fv, B / 2, Rb / 2);
  Put(F, 3, Fv, B / 2 - Rb / 2, 0);
  Put(F, 4, Fv, B / 2 - Rb, 0);
  Put(F, 5, Fv + Rb / 2, B / 2 - Rb, 0);
  Put(F, 6, Pdf, B / 2 - Rb, 0);
  // With a bulb the tangent ends at the station of the bulb's aftmost column, if the columns
  // exist; otherwise it ends where the extended stem line meets the base line.
  if (HasBulb() && FNumColumns >= 4 && FColumns->Count() >= FNumColumns)
    Put(F, 8, FColumns->GetPolyline(FNumColumns - 4)->X(), 0, 0);
  else
    Put(F, 8, XMax() - H * FForeOverHang / (H - FDraught), 0, 0);
  // Point 7 is written after point 8 because it lies halfway between 6 and 8 in X. Writing 8 first
  // creates 7 at the origin when the curve is new.
  Put(F, 7, (F.GetPoint(6)->X + F.GetPoint(8)->X) / 2, 2.0 / 3 * F.GetPoint(6)->Y, 0);
}

void TCaldrin::CalcXParamF() {
  const double Pdf = FParallelDeckF, Third = (XMax() - Pdf) / 3;
  // The line overshoots deck and base by 0.1, so that searches at exactly z = 0 or z = FDepth fall
  // inside it.
  Put(*FXParamF, 0, Pdf + Third, FBeam / 2, FDepth + 0.1);
  Put(*FXParamF, 1, FFOSBowVirtual + Third, FBeam / 2, -0.1);
}

namespace {
// A line in plan that gives x for a half-breadth y: it passes through (X0, Y0) and M is the change
// of x per unit of y.
struct TFullnessLine {
  double X0, Y0, M;
  double X(double Y) const { return X0 + M * (Y - Y0); }
};
} // namespace

static TFullnessLine FullnessLine(double L, double Rs, double BL, double XMid, double XMax, double Pdf, double B,
                                  double Rd) {
  // CalcBowFullness and CalcDeck both take their line from here with the same arguments, so the
  // fullness curve and the forward deck curve share the control point (X0, Y0) at deck height.
  const double S = (L - Rs - 3 * BL - XMid) / 5;
  TFullnessLine F;
  F.X0 = (XMax + Pdf + S) / 2;
  F.Y0 = (B + Rd) / 3;
  F.M = ((B + Rd) / 2) / (XMax - Pdf - S);
  return F;
}

void TCaldrin::CalcBowFullness() {
  const TFullnessLine F =
      FullnessLine(FLbp, FStemRadius, FBulbLength, XMid(), XMax(), FParallelDeckF, FBeam, FBowRadiusAtDeck);
  const TRPoint& P8 = *FBowFlatTangent->GetPoint(8);
  const TRPoint& P6 = *FBowFlatTangent->GetPoint(6);
  // Both lines have y as abscissa, so Meet.X is a half-breadth and not a length. Flat runs along
  // the bottom between points 8 and 6 of the forward tangent, which therefore has to be calculated
  // first.
  const TLine2D Flat = LineThrough(P8.Y, P8.X, P6.Y, P6.X);
  const TLine2D Full = LineThrough(F.Y0, F.X0, F.Y0 + 1, F.X0 + F.M);
  // Vertical or parallel lines have no single meeting point; stopping here keeps an undefined
  // breadth out of the fullness curve.
  if (Flat.Vertical || (!Full.Vertical && Flat.Slope == Full.Slope))
    throw Exception("Caldrin: the bow fullness line does not meet the forward flat tangent");
  TPoint2D Meet;
  GETLINESMEET(Flat, Full, Meet);
  FBowFullNessx = HasBulb() ? Meet.X : 4.0 / 3 * Meet.X;
  const double H = FDepth, T = FDraught, Rb = FBilgeRadius, Rd = FBowRadiusAtDeck;
  TBSpline& C = *FBowFullNess;
  Put(C, 0, F.X0, F.Y0, H + 0.1);
  // Three equal control points make a cubic B-spline pass through that point; the pair at index 6
  // and 7 draws the curve towards the bottom point less strictly.
  for (int I = 1; I <= 3; ++I)
    Put(C, I, F.X0, F.Y0, H);
  const double Y4 = F.Y0 - 0.3 * Rd, Y5 = FBowFullNessx + Rb, W = FBowFullNessx;
  Put(C, 4, F.X(Y4), Y4, H - 2.0 / 3 * (H - T));
  Put(C, 5, F.X(Y5), Y5, Rb);
  Put(C, 6, F.X(W), W, 0);
  Put(C, 7, F.X(W), W, 0);
  Put(C, 8, F.X(0), 0, 0);
}

void TCaldrin::CalcStern() {
  const double Bs = FStBossStart, Btr = FStBossToRoot, Rh = FStRootHeight, Sh = FStShaftHeight;
  const double Rboss = FStBossRadius, Fob = FStFlatOfBottomStart;
  TBSpline& S = *FStern;
  // The profile runs from the transom's lowest point down round the boss and forward along the
  // base line. Other steps pick its points by index, so none may be inserted. With the default
  // heights 3.295 and 1.906, point 2 lies at z = 4.220 and point 3 at 2.832, and the boss spans
  // 1.574 to 2.238.
  Put(S, 0, -FTransomBehindAP, 0, FDraught - FTransomImmersion);
  Put(S, 1, (Bs + Btr) / 2, 0, FStIntermeadiateHeight);
  Put(S, 2, Bs + Btr, 0, Rh + 2.0 / 3 * (Rh - Sh));
  Put(S, 3, Bs + Btr, 0, Rh - 1.0 / 3 * (Rh - Sh));
  Put(S, 4, Bs, 0, Sh + Rboss);
  Put(S, 5, Bs, 0, Sh - Rboss);
  Put(S, 6, Fob, 0, 0);
  Put(S, 7, Fob + 0.012 * FLbp, 0, 0);
  Put(S, 8, XMid(), 0, 0);
  TBSpline& Side = *FSternSide;
  Side.Clear();
  Side.AddPoints(S);
  // Points 3 to 7 of the side curve are moved off the centreline by parts of the boss radius:
  // 0.083, 0.332, 0.332, 0.166 and 0.083 for a radius of 0.332.
  Side.GetPoint(3)->Y = Rboss / 4;
  for (int I : {4, 5}) {
    Side.GetPoint(I)->Y = Rboss;
    Side.GetPoint(I)->X += Rboss;
  }
  Side.GetPoint(6)->Y = Rboss / 2;
  // Equal shifts in X and Z of R / (2 * sqrt 2) move the point diagonally by half the boss radius.
  // CalcAftColumns uses the same offset for column 7.
  Side.GetPoint(6)->X += Rboss / (2 * std::sqrt(2.0));
  Side.GetPoint(6)->Z += Rboss / (2 * std::sqrt(2.0));
  Side.GetPoint(7)->Y = Rboss / 4;
}

void TCaldrin::CalcDeckLine() {
  const double Tba = FTransomBehindAP, Pda = FParallelDeckA, Tb = FTransomBeam, B = FBeam, H = FDepth;
  // A third of the way from the transom to the parallel deck. Point 1 also gains a third of the
  // breadth difference: a transom beam of 12 and a beam of 20 give 6 + 8 / 3 = 8.667.
  const double C = (Tba + Pda) / 3;
  TBSpline& D = *FDeckline;
  Put(D, 0, -Tba, Tb / 2, H);
  Put(D, 1, C - Tba, Tb / 2 + (B - Tb) / 3, H);
  Put(D, 2, 2 * C - Tba, B / 2, H);
  // The triple point brings the curve onto the full half-breadth exactly where the parallel deck
  // starts.
  for (int I = 3; I <= 5; ++I)
    Put(D, I, Pda, B / 2, H);
  Put(D, 6, XMid(), B / 2, H);
}

void TCaldrin::CalcTransom() {
  const double H = FDepth, Low = FDraught - FTransomImmersion, Tb = FTransomBeam;
  const double Lt = Hypotenuse(H - Low, Tb / 2);
  const double Theta = std::atan2(H - Low, Tb / 2);
  const double B = FTransomCurvature / 100 * Theta;
  const double T2 = std::tan(B / 2) + std::tan(B);
  // The first seven points coincide at the lowest point of the transom. This keeps indexes 7 to 11
  // equal to the section's rows, and CalcAftBlenders relies on that. The other five rise to the
  // deck edge, sagging below the straight line by an angle that is a percentage of its slope.
  std::vector<std::pair<double, double>> Local(7, {0.0, 0.0});
  Local.push_back({Lt / 5, -Lt / 5 * std::tan(B)});
  Local.push_back({2 * Lt / 5, -Lt / 5 * T2});
  Local.push_back({3 * Lt / 5, -Lt / 5 * T2});
  Local.push_back({4 * Lt / 5, -Lt / 5 * std::tan(B)});
  Local.push_back({Lt, 0});
  // The points go into a new spline that replaces the old one at the end, so a reference to the
  // previous transom must not be kept across this call.
  auto Fresh = NewSpline(4);
  // Local Y runs along (cos theta, sin theta), local Z along (-sin theta, cos theta).
  const double C = std::cos(Theta), S = std::sin(Theta);
  for (const auto& [Y, Z] : Local)
    Fresh->Add(-FTransomBehindAP, Y * C - Z * S, Low + Y * S + Z * C);
  FTransom = std::move(Fresh);
}

void TCaldrin::CalcProjection() {
  const double Pda = FParallelDeckA, Tba = FTransomBehindAP, B = FBeam, Tb = FTransomBeam, H = FDepth;
  // P and Q are the plan positions of deck line points 2 and 1. X0 is where the straight line
  // through them, extended aft, reaches the centreline.
  const double Px = Pda - (Pda + Tba) / 3, Py = B / 2;
  const double Qx = (Px - Tba) / 2, Qy = (2 * B / 3 + Tb / 3) / 2;
  const double X0 = Line2DX(LineThrough(Px, Py, Qx, Qy), 0);
  TBSpline& P = *FProjection;
  P.Clear();
  P.Add(X0, 0, H);
  const TRPoint& S2 = *FStern->GetPoint(2);
  const double Xr = FStBossStart + FStBossToRoot;
  // Stern point 2 has the same X as Xr, so E comes out as its height. The point is added three
  // times to make the projection pass through it.
  const double E = Line2DY(LineThrough(X0, H, S2.X, S2.Z), Xr);
  for (int I = 0; I < 3; ++I)
    P.Add(Xr, 0, E);
  P.Add(FStFlatOfBottomStart + 0.012 * FLbp, 0, 0);
  TBSpline& F = *FFullStern;
  F.Clear();
  F.AddPoints(*FStern);
  // Reversed, the stern runs from the base line at XMid() back to the transom edge, where the
  // transom's own points carry it on to the deck. The result spans z = 0 to FDepth, the range
  // AftHalfBreadth searches by height.
  F.ReversePointOrder();
  for (int I = 0; I < 3; ++I)
    F.AddPoint(FStern->GetPoint(0));
  F.AddPoints(*FTransom);
}

void TCaldrin::CalcAftFlatTangent() {
  const double Pda = FParallelDeckA, B = FBeam, Rb = FBilgeRadius, H = FDepth, Av = FFOSAftVirtual;
  TBSpline& F = *FAftFlatTangent;
  Put(F, 0, Pda, B / 2, H);
  Put(F, 1, Av - Rb / 2, B / 2, Rb);
  Put(F, 2, Av, B / 2, Rb / 2);
  Put(F, 3, Av, B / 2 - Rb / 2, 0);
  Put(F, 4, Av, B / 2 - Rb, 0);
  for (int I = 5; I <= 8; ++I) {
    // Takes section points 3, 2, 1 and 0 in turn, which carries the curve along the bottom to the
    // centreline. The midship section must be up to date before this step.
    const TRPoint& M = *GrownPointAt(*FMidSection, 8 - I);
    Put(F, I, Av, M.Y, M.Z);
  }
}

void TCaldrin::CalcXParamL() {
  const double Pda = FParallelDeckA, Tba = FTransomBehindAP;
  // As forward, the line reaches 0.1 beyond deck and base so that searches at those exact heights
  // succeed.
  Put(*FXParaml, 0, Pda - (Pda + Tba) / 3, 0, FDepth + 0.1);
  Put(*FXParaml, 1, FFOSAftVirtual - 0.6 * (Pda - Tba) / 3, 0, -0.1);
}

void TCaldrin::CalcDeck() {
  // The deck starts with the aft deck line, so that is recalculated first and its points are then
  // taken over.
  CalcDeckLine();
  const double Pdf = FParallelDeckF, B = FBeam, H = FDepth, Rd = FBowRadiusAtDeck;
  TBSpline& D = *FDeck;
  D.Clear();
  D.AddPoints(*FDeckline);
  for (int I = 0; I < 3; ++I)
    D.Add(Pdf, B / 2, H);
  const TFullnessLine F =
      FullnessLine(FLbp, FStemRadius, FBulbLength, XMid(), XMax(), Pdf, B, Rd);
  // The forward deck edge as a curve of its own: it leaves along the full half-breadth, is drawn
  // in by the fullness point and ends at the stem's top with half the deck radius as breadth.
  auto A = NewSpline(5);
  A->Add(Pdf, B / 2, H);
  A->Add(Pdf + (XMax() - Pdf) / 3, B / 2, H);
  A->Add(F.X0, F.Y0, H);
  const TRPoint& S11 = *GrownPointAt(*FStem, 11);
  A->Add(S11.X, Rd, S11.Z);
  A->Add(S11.X, Rd / 2, S11.Z);
  for (int C = FFirstBowColumn; C <= FNumColumns - 3; ++C) {
    const double X = FColumns->GetPolyline(C)->X();
    // Bow columns that still stand beside the parallel deck get the full half-breadth; the forward
    // curve does not reach them and its search would fail.
    if (X >= Pdf)
    {
      const TP P = Need(A->Fx(X), "forward deck curve", 'X', X);
      D.Add(P.X, P.Y, P.Z);
    } else
      D.Add(X, B / 2, H);
  }
  D.AddPoint(A->Last());
  D.AddPoint(&S11);
}

void TCaldrin::CalcSize() {
  FSize.Clear();
  // After CalcCurves the net has no calculated points, so the stem, stern and midship section are
  // added to give the hull its extent. Empty curves are left out.
  FSize = TBSplineSurface::Size();
  for (const TBSpline* C : {FStem.get(), FStern.get(), FMidSection.get()})
    if (C->Count() > 0)
      FSize.Add(C->Size());
}

void TCaldrin::CalcCurves() {
  // The old net no longer fits the new dimensions, so it is dropped first. The extents and
  // stations must precede the curves that read them, the section must precede the aft tangent, and
  // the stem must precede the deck.
  TBSplineSurface::Clear();
  CalcFlatOfSideExtents();
  CalcColumnStations();
  CalcMidSection();
  CalcBowFlatTangent();
  CalcAftFlatTangent();
  CalcStem();
  CalcStern();
  CalcTransom();
  CalcDeck();
  CalcSize();
}

// ---------------------------------------------------------------------------------------------
// Blenders, columns and the net

void TCaldrin::CalcBowBlenders() {
  FBowBlenders->Clear();
  const TPolyline& S = *FColumns->GetPolyline(FNumColumns - 2);
  const TBSpline& M = *FMidSection;
  auto Xf = [this](double Z) { return Need(FXParamF->Fz(Z), "forward parameter line", 'Z', Z).X; };
  // Each section point from 1 to 11 gets a blender, stored at index I - 1, that runs from the
  // column beside the stem aft to the flat tangent. The section, stem side, tangent, fullness and
  // forward parameter curves must be current.
  for (int I = 1; I <= 11; ++I) {
    const TRPoint& Mi = *M.GetPoint(I);
    std::unique_ptr<TBSpline> K;
    // The two bottom rows stay within the flat bottom and need a simple curve of order 3; with a
    // bulb they start one stem row lower and pass a fullness point on the way.
    if (I <= 2) {
      K = NewSpline(3, ktBezier);
      if (!HasBulb())
        K->AddPoint(S.GetPoint(I));
      else {
        K->AddPoint(S.GetPoint(I - 1));
        if (I == 1) {
          const double Y = FBowFullNessx / 2;
          Append(*K, Need(FBowFullNess->Fy(Y), "bow fullness curve", 'Y', Y));
        } else
          K->AddPoint(FBowFullNess->GetPoint(6));
      }
      K->Add(Xf(Mi.Z), Mi.Y, Mi.Z);
      K->Add(FFOSBowVirtual, Mi.Y, Mi.Z);
    } else {
      K = NewSpline(5, ktBezier);
      // Section points 3 and 4 both lie at z = 0, so height cannot tell them apart and they are
      // found by breadth. From point 5 upwards the height is used.
      TP P = I <= 4 ? Need(FBowFlatTangent->Fy(Mi.Y), "forward flat tangent", 'Y', Mi.Y)
                         : Need(FBowFlatTangent->Fz(Mi.Z), "forward flat tangent", 'Z', Mi.Z);
      // The search result is approximate; taking Y and Z from the section makes the blender end
      // exactly at the section's breadth and height.
      P.Y = Mi.Y;
      P.Z = Mi.Z;
      const TRPoint& Sp = *S.GetPoint(I <= 4 ? I - 1 : I);
      TP P0 = Pos(Sp), P1 = Pos(Sp), P3 = P;
      // The second point differs from the first in Y alone, so the blender leaves the stem square
      // to the centreline and gives a rounded waterline there.
      P1.Y *= 2;
      P3.X = Xf(P3.Z);
      const double Zh = (P1.Z + P3.Z) / 2;
      TP P2 = Need(FBowFullNess->Fz(Zh), "bow fullness curve", 'Z', Zh);
      if (I == 3)
        P2.Z = 0;
      // With a bulb this row starts at point 3 of the stem side without the sideways start, and
      // the fullness point is doubled to pull the curve closer to it.
      if (HasBulb() && I == 3) {
        P0 = Pos(*S.GetPoint(3));
        P1 = Pos(*S.GetPoint(3));
        for (const TP& Q : {P0, P1, P2, P2, P3, P})
          Append(*K, Q);
      } else
        for (const TP& Q : {P0, P1, P2, P3, P})
          Append(*K, Q);
    }
    FBowBlenders->Add(std::move(K));
  }
}

bool TCaldrin::ReshapedByBulb(int Column, int Row) const {
  // These are the rows that CalcBulb writes in its two aft columns. The limits must follow any
  // change of the loops there.
  return HasBulb() && ((Column == FNumColumns - 3 && Row <= 6) || (Column == FNumColumns - 4 && Row <= 10));
}

void TCaldrin::CalcBowColumns() {
  const TBSpline& M = *FMidSection;
  // The first bow column is left out because CalcAftColumns fills it with the midship section.
  // Columns that already hold points are continued at their count, so the stem and the column
  // beside it stay as they are.
  for (int C = FFirstBowColumn + 1; C <= FNumColumns - 1; ++C) {
    TPolyline& Col = *FColumns->GetPolyline(C);
    const double X = Col.X();
    for (int R = Col.Count(); R <= 11; ++R) {
      if (R == 0) {
        Col.Add(X, 0, 0);
        continue;
      }
      TBSpline& K = *FBowBlenders->GetBSpline(R - 1);
      const double Fwd = K.First()->X, Aft = K.Last()->X;
      // A column aft of the blender's end still lies in the parallel part and takes the section
      // point at its own X. If no branch applies, no point is added, the column stays short and
      // CalcMesh reports it.
      if (X >= XMid() && X < Aft) {
        TP P = Pos(*M.GetPoint(R));
        P.X = X;
        Append(Col, P);
      } else if (InRange(Aft, Fwd, X)) {
        Append(Col, Need(K.Fx(X), "bow blender", 'X', X));
      } else if (ReshapedByBulb(C, R)) {
        // The bulb rebuilds this row by its index: keep the place so the rows above stay in theirs.
        Append(Col, TP{X, 0, 0});
      }
    }
  }
}

void TCaldrin::CalcBulb() {
  TPolyline& Stem = *FColumns->GetPolyline(FNumColumns - 1);
  TPolyline& S = *FColumns->GetPolyline(FNumColumns - 2);
  TPolyline& A = *FColumns->GetPolyline(FNumColumns - 3);
  TPolyline& Q = *FColumns->GetPolyline(FNumColumns - 4);
  const double Rs = FStemRadius, Rb = FBulbRadius;
  Put(S, 0, *Stem.GetPoint(0));
  // The half-breadths of rows 1 to 6 beside the stem: half the bulb radius on the two rows at the
  // bulb's nose, the stem radius on the others. This replaces what CalcStemSide put there.
  const double SY[] = {Rs, Rb / 2, Rb / 2, Rs, Rs, Rs};
  for (int R = 1; R <= 6; ++R)
    Put(S, R, Stem.GetPoint(R)->X, SY[R - 1], Stem.GetPoint(R)->Z);
  Put(A, 0, *S.GetPoint(0));
  // This column stands one stem radius aft of the stem's foot, and the next one a further three
  // bulb lengths aft, which matches the stations laid out for them.
  const double Xa = S.GetPoint(1)->X - Rs;
  Put(A, 1, Xa, S.GetPoint(1)->Y, S.GetPoint(1)->Z);
  const double AY[] = {Rb, Rb, Rs, Rs, Rs};
  for (int R = 2; R <= 6; ++R)
    Put(A, R, Xa, AY[R - 2], S.GetPoint(R)->Z);
  const double Xq = A.GetPoint(1)->X - 3 * FBulbLength;
  for (int R = 0; R <= 1; ++R)
    Put(Q, R, Xq, A.GetPoint(R)->Y, A.GetPoint(R)->Z);
  for (int R = 2; R <= 3; ++R)
    Put(Q, R, Xq, Rb, A.GetPoint(R)->Z);
  // The spline leads from the bulb's top in row 3 to the deck point in row 11, starting straight
  // up. For a draught of 4.172 rows 2 and 3 lie at 1.043 and 3.129, so its middle point is at
  // 5.215.
  auto Sp = NewSpline(3);
  const TP Q3 = Pos(*Q.GetPoint(3));
  Append(*Sp, Q3);
  Sp->Add(Q3.X, Q3.Y, Q3.Z + (Q3.Z - Q.GetPoint(2)->Z));
  Sp->AddPoint(GrownPointAt(Q, 11));
  // Rows 7 to 10 keep the heights that CalcBowColumns gave them and are moved onto the spline, so
  // that step has to run first.
  for (int R = 7; R <= 10; ++R) {
    const double Z = GrownPointAt(Q, R)->Z;
    Put(Q, R, Need(Sp->Fz(Z), "bulb blender", 'Z', Z));
  }
  const double Z3 = Q.GetPoint(3)->Z, Z7 = Q.GetPoint(7)->Z;
  // Rows 4 to 6 divide the height between rows 3 and 7 into quarters, and therefore wait until row
  // 7 is final. Heights 3 and 7 would give 4, 5 and 6.
  for (int J = 1; J <= 3; ++J) {
    const double Z = Z3 + (Z7 - Z3) * J / 4;
    Put(Q, 3 + J, Need(Sp->Fz(Z), "bulb blender", 'Z', Z));
  }
}

void TCaldrin::CalcAftBlenders() {
  FAftBlenders->Clear();
  FVerts->Clear();
  const TBSpline& M = *FMidSection;
  const TBSpline& Sp = *FStern;
  auto Xl = [this](double Z) { return Need(FXParaml->Fz(Z), "aft parameter line", 'Z', Z).X; };
  // One blender for each section point from 3 to 11, stored at index I - 3, drawn in the
  // centreplane: it gives the height of a row at an X, while the breadth comes later from
  // AftHalfBreadth. The triple point keeps it level up to the aft flat tangent before it turns
  // towards the stern.
  for (int I = 3; I <= 11; ++I) {
    const double Z = M.GetPoint(I)->Z;
    TP F = Need(FAftFlatTangent->Fz(Z), "aft flat tangent", 'Z', Z);
    F.Y = 0;
    auto K = NewSpline(4);
    K->Add(XMid(), 0, Z);
    for (int J = 0; J < 3; ++J)
      Append(*K, F);
    K->Add(Xl(F.Z), 0, F.Z);
    // The lower four rows end on points of the stern profile and the rows from 7 on end on the
    // transom points with the same index. The profile and the transom must therefore be calculated
    // first.
    switch (I) {
    case 3: K->Add(Sp.GetPoint(4)->X, 0, 0); break;
    case 4: K->Add(Sp.GetPoint(6)->X, 0, Sp.GetPoint(6)->Z); break;
    case 5: K->Add(Sp.GetPoint(3)->X, 0, Sp.GetPoint(3)->Z); break;
    case 6: K->Add(Sp.GetPoint(2)->X, 0, Sp.GetPoint(2)->Z); break;
    default: K->Add(FTransom->GetPoint(I)->X, 0, FTransom->GetPoint(I)->Z); break;
    }
    FAftBlenders->Add(std::move(K));
  }
  // Columns 4 to 8 are not planes of constant X: each gets a guide line, at FVerts index C - 4,
  // that starts upright under a blender and bends towards its point on the skeg or, for column 8,
  // towards the base line.
  for (int C = 4; C <= 8; ++C) {
    const double X = FColumns->GetPolyline(C)->X();
    TBSpline& K = *FAftBlenders->GetBSpline(C <= 7 ? 4 : 3);
    TP P = Need(K.Fx(X), "aft blender", 'X', X);
    P.Y = 0;
    auto V = NewSpline(3);
    Append(*V, P);
    TP Mid = P;
    if (C <= 7) {
      const TRPoint& E = *Sp.GetPoint(C - 1);
      Mid.Z = E.Z;
      Append(*V, Mid);
      V->AddPoint(&E);
    } else {
      Mid.Z = 0;
      Append(*V, Mid);
      V->Add((FColumns->GetPolyline(4)->X() + FColumns->GetPolyline(8)->X()) / 2, 0, 0);
    }
    auto Line = V->ResultLine();
    // The guide is extended upwards to just above the deck so that the top blender still crosses
    // it.
    Line->Insert(0, X, 0, FDepth + 0.01);
    FVerts->Add(std::move(Line));
  }
}

double TCaldrin::AftHalfBreadth(double PX, double PY, double PZ) {
  const TP P{PX, PY, PZ};
  auto Spline = NewSpline(4);
  double Result = 0;
  try {
    const double Z = P.Z;
    // The half-breadth at a place is read from a lengthwise curve built for its height. Each
    // construction curve is sampled there with the height held within its ends.
    const TP Mp = ClampedFz(*FMidSection, Z, "midship section");
    const TP Fp = ClampedFz(*FAftFlatTangent, Z, "aft flat tangent");
    const TP Xl = ClampedFz(*FXParaml, Z, "aft parameter line");
    const TP Pp = ClampedFz(*FProjection, Z, "stern projection");
    const TP Sp = ClampedFz(*FFullStern, Z, "full stern");
    TP F5 = Fp;
    F5.X = Xl.X;
    // K lies halfway in X between the parameter line and the stern, on the line that aims at the
    // projection. With F5 at (40, 10), the projection at (0, 0) and the stern at X = 10: Xk = 25,
    // S = -15 / -40 = 0.375 and y = 10 - 3.75 = 6.25. A zero Dx keeps the breadth of F5.
    const double Xk = (F5.X + Sp.X) / 2;
    const double Dx = Pp.X - F5.X;
    const double S = Dx != 0 ? (Xk - F5.X) / Dx : 0;
    const TP K = TP{Xk, F5.Y + S * (Pp.Y - F5.Y), F5.Z + S * (Pp.Z - F5.Z)};
    for (const TP& Q : {Mp, Fp, Fp, Fp, F5, K, Sp})
      Append(*Spline, Q);
    if (auto R = Spline->Fx(P.X))
      Result = R->Y;
    else {
      // A curve that has no point at this X is reported and the breadth passed in is kept; an
      // exception is reported too, but gives 0. Neither ends the generation.
      ShowMessage("Error: " + FloatToStr(P.X) + " " + FloatToStr(P.Y) + " " + FloatToStr(P.Z));
      Result = P.Y;
    }
  } catch (const std::exception&) {
    ShowMessage(FloatToStr(P.X));
    Result = 0;
  }
  // The curve is kept for ExportToFile in the failed cases as well, so the list grows with each
  // call and Calc clears it at the start.
  FBls->Add(std::move(Spline));
  return Result;
}

void TCaldrin::CutAtSingleCrossing(TPolyline& Column, const TPolyline& Vert, int Blender, int Count) {
  auto Shape = FAftBlenders->GetBSpline(Blender)->ResultLine();
  auto X = PolylineCrossings(Vert, *Shape, opZX);
  // More than one crossing would leave the cutting height ambiguous, and none leaves nothing to
  // cut.
  if (X->Count() != 1)
    throw Exception(Format("%d intersection(s) found", X->Count()));
  auto Below = CutPolylineAtHeight(Vert, -1, false, X->GetPoint(0)->Z);
  if (!Below)
    throw Exception("0 intersection(s) found");
  Below->Sort(ccX);
  RedistributePoints(Count, *Below);
  // Both end points of the redistributed line are skipped: the caller has placed the skeg end and
  // adds the crossing itself through AppendCrossing. A Count of 6 thus adds 4 points.
  for (int I = 1; I <= Count - 2 && I < Below->Count(); ++I)
    Column.AddPoint(Below->GetPoint(I));
}

void TCaldrin::AppendCrossing(TPolyline& Column, const TPolyline& Vert, int Blender) {
  TBSpline& K = *FAftBlenders->GetBSpline(Blender);
  auto Shape = K.ResultLine();
  auto X = PolylineCrossings(Vert, *Shape, opZX);
  // Before giving up, the two curves are written to the temporary folder, the blender as
  // LiError1.geo and the guide as LiError2.geo, so that the case can be looked at.
  if (X->Count() != 1) {
    K.SaveToFile(TempFolder() + "LiError1.geo");
    Vert.SaveToFile(TempFolder() + "LiError2.geo");
    throw Exception("Error in intersections");
  }
  Column.AddPoint(X->GetPoint(0));
}

void TCaldrin::CalcAftColumns() {
  // Only the columns aft of the bow are emptied, and they keep their stations; the bow columns
  // calculated before this step must survive it.
  for (int C = 0; C < FFirstBowColumn; ++C)
    FColumns->GetPolyline(C)->TRPoints::Clear();
  TPolyline Profile;
  for (int I = 0; I <= 2; ++I)
    Profile.AddPoint(FStern->GetPoint(I));
  for (int C = 0; C <= 3; ++C) {
    TPolyline& Col = *FColumns->GetPolyline(C);
    const double X = Col.X();
    const TP P = Need(Profile.Fx(X), "stern profile", 'X', X);
    // Aft of the skeg the lower seven rows collapse onto the stern profile. Blenders 4 to 8 supply
    // the other five, so the column has its 12 points. Their breadth is set here, while columns 4
    // to 8 get theirs in CalcMesh.
    for (int R = 0; R <= 6; ++R)
      Append(Col, P);
    for (int B = 4; B <= 8; ++B) {
      TP Q = Need(FAftBlenders->GetBSpline(B)->Fx(X), "aft blender", 'X', X);
      Q.Y = AftHalfBreadth(Q.X, Q.Y, Q.Z);
      Append(Col, Q);
    }
  }
  const double Rboss = FStBossRadius, D = Rboss / (2 * std::sqrt(2.0));
  for (int C = 4; C <= 8; ++C) {
    TPolyline& Col = *FColumns->GetPolyline(C);
    const TPolyline& Vert = *FVerts->GetPolyline(C - 4);
    const TP Sk = Pos(*FStern->GetPoint(C - 1));
    auto Skeg = [&](double Y, double Dx, double Dz) { Col.Add(Sk.X + Dx, Y, Sk.Z + Dz); };
    Append(Col, Sk);
    // First is the lowest blender still to be crossed and must bring the column to 12 points.
    // Column 4 has 2 skeg points and 4 from the cut, then blenders 3 to 8; column 6 has 3 and 2,
    // then blenders 2 to 8. Changing a cut count means changing First as well.
    int First = 2;
    switch (C) {
    case 4:
      Skeg(Rboss / 4, 0, 0);
      CutAtSingleCrossing(Col, Vert, 3, 6);
      First = 3;
      break;
    case 5:
    case 6:
      Skeg(Rboss, 0, 0);
      Skeg(Rboss, Rboss, 0);
      CutAtSingleCrossing(Col, Vert, C == 5 ? 3 : 2, C == 5 ? 5 : 4);
      First = C == 5 ? 3 : 2;
      break;
    case 7:
      Skeg(Rboss / 2, 0, 0);
      Skeg(Rboss / 2, D, D);
      CutAtSingleCrossing(Col, Vert, 2, 4);
      break;
    default:
      for (int I = 0; I < 4; ++I)
        Skeg(Rboss / 4, 0, 0);
      break;
    }
    for (int B = First; B <= 8; ++B)
      AppendCrossing(Col, Vert, B);
  }
  // From column 9 to the first bow column the hull is parallel, so each column repeats the midship
  // section at its own X.
  for (int C = 9; C <= FFirstBowColumn; ++C) {
    TPolyline& Col = *FColumns->GetPolyline(C);
    const double X = Col.X();
    Col.TRPoints::Clear();
    for (int R = 0; R < 12; ++R)
      Col.Add(X, FMidSection->GetPoint(R)->Y, FMidSection->GetPoint(R)->Z);
  }
}

void TCaldrin::CalcMesh() {
  SetOrderU(4);
  SetOrderV(4);
  DefineSurface(FNumColumns, 12);
  for (int C = 0; C < FNumColumns; ++C) {
    TPolyline& Col = *FColumns->GetPolyline(C);
    // A column left short by an earlier step is refused here with its number, before missing
    // points are read into the net.
    if (Col.Count() < 12)
      throw Exception(Format("Caldrin: column %d has %d of its 12 points", C, Col.Count()));
    for (int R = 0; R < 12; ++R)
      SetPoint(C, R, *Col.GetPoint(R));
  }
  auto Adjust = [this](int C, int R) {
    TRPoint* P = GetPoint(C, R);
    P->Y = AftHalfBreadth(P->X, P->Y, P->Z);
  };
  // The points taken from the guide lines still need their half-breadth. The skeg rows already
  // have theirs from the boss radius, which is why columns 5 to 7 start at row 3 and column 4 at
  // row 2.
  for (int C = 4; C <= 8; ++C)
    for (int R = 5; R <= 11; ++R)
      Adjust(C, R);
  for (int C = 4; C <= 7; ++C)
    for (int R = 3; R <= 4; ++R)
      Adjust(C, R);
  Adjust(4, 2);
  // In column 8 rows 3 and 4 came from the skeg point; they are fitted between their neighbours
  // instead. This must follow the adjustments, since the neighbours in columns 6 and 7 are read
  // with their final breadth.
  SmoothMeshPoint(8, 4);
  SmoothMeshPoint(8, 3);
  CalcKnots();
}

void TCaldrin::SmoothMeshPoint(int I, int J) {
  TPolyline Through;
  // The curve runs through two neighbours on either side and leaves the point itself out, so its
  // old position has no influence. X becomes the mean of the direct neighbours, Y is read from the
  // curve there and stays as it was if the curve has no such X; Z is not changed.
  for (int K : {I - 2, I - 1, I + 1, I + 2})
    Through.AddPoint(GetPoint(K, J));
  auto S = InterpolateBSplineChordLength(4, Through);
  TRPoint* P = GetPoint(I, J);
  P->X = (GetPoint(I - 1, J)->X + GetPoint(I + 1, J)->X) / 2;
  if (auto Q = S->Fx(P->X))
    P->Y = Q->Y;
}

void TCaldrin::Calc() {
  // Unlike Rebuild, this run does not catch exceptions: a step that fails ends it, and the caller
  // receives the message.
  FBls->Clear();
  ProgressMessage("Creating Curves");
  ProgressGauge(0);
  CalcFlatOfSideExtents();
  CalcColumnStations();
  ProgressGauge(10);
  CalcMidSection();
  ProgressGauge(15);
  CalcStem();
  ProgressGauge(17);
  CalcStemSide();
  ProgressGauge(19);
  CalcBowFlatTangent();
  ProgressGauge(21);
  CalcBowFullness();
  ProgressGauge(23);
  CalcXParamF();
  ProgressGauge(25);
  CalcBowBlenders();
  ProgressGauge(27);
  CalcBowColumns();
  // The bulb reshapes columns that the bow step has just filled, reusing their heights and deck
  // points, and so can come no earlier.
  if (HasBulb())
    CalcBulb();
  ProgressGauge(33);
  CalcStern();
  ProgressGauge(38);
  CalcDeckLine();
  ProgressGauge(45);
  CalcTransom();
  ProgressGauge(50);
  CalcProjection();
  ProgressGauge(55);
  CalcAftFlatTangent();
  ProgressGauge(60);
  CalcXParamL();
  CalcAftBlenders();
  CalcDeck();
  ProgressGauge(66);
  ProgressMessage("Creating Columns");
  CalcAftColumns();
  ProgressGauge(80);
  ProgressMessage("Creating Mesh");
  CalcMesh();
  ProgressGauge(100);
  ProgressDone();
  CalcSize();
  ProgressMessage("\u00AB\u00AB Hull Complete \u00BB\u00BB");
}

// ---------------------------------------------------------------------------------------------
// Copying, text and export

void TCaldrin::AssignCaldrin(const TCaldrin& A) {
  FBeam = A.FBeam, FDepth = A.FDepth, FBilgeRadius = A.FBilgeRadius, FLbp = A.FLbp;
  FBowRadiusAtDeck = A.FBowRadiusAtDeck, FParallelDeck = A.FParallelDeck, FParallelDeckF = A.FParallelDeckF;
  FParallelDeckA = A.FParallelDeckA, FParallelDeckFullNess = A.FParallelDeckFullNess;
  FBeamAtTransom = A.FBeamAtTransom, FSternPost = A.FSternPost, FForeOverHang = A.FForeOverHang;
  FBowCurvature = A.FBowCurvature, FDraught = A.FDraught, FBulbLength = A.FBulbLength;
  FBulbRadius = A.FBulbRadius, FForeFootRadius = A.FForeFootRadius, FStemRadius = A.FStemRadius;
  FBowFullNessx = A.FBowFullNessx, FFOSBowVirtual = A.FFOSBowVirtual, FFOSAftVirtual = A.FFOSAftVirtual;
  // Compared before the shape is overwritten, because the parameter list needs refilling just when
  // the shape differs. The fields are copied directly rather than through the setters, which
  // avoids their limits and a rebuild for each one.
  const bool ShapeChanged = FBowShape != A.FBowShape;
  FBowShape = A.FBowShape;
  FTransomImmersion = A.FTransomImmersion, FTransomBeam = A.FTransomBeam;
  FTransomCurvature = A.FTransomCurvature, FTransomLowerAngle = A.FTransomLowerAngle;
  FTransomUpperAngle = A.FTransomUpperAngle, FTransomRadius = A.FTransomRadius;
  FTransomBehindAP = A.FTransomBehindAP, FFOSBow = A.FFOSBow, FFOSAft = A.FFOSAft;
  FStRootHeight = A.FStRootHeight, FStShaftHeight = A.FStShaftHeight, FStBossToRoot = A.FStBossToRoot;
  FStFlatOfBottomStart = A.FStFlatOfBottomStart, FStBossRadius = A.FStBossRadius;
  FStIntermeadiateHeight = A.FStIntermeadiateHeight, FStBossStart = A.FStBossStart;
  FStFullNess = A.FStFullNess;
  if (ShapeChanged)
    DefineParameters();
  Rebuild({&TCaldrin::CalcCurves});
  // The net is taken over last: CalcCurves clears the surface and would wipe a net assigned before
  // it.
  TBSplineSurface::Assign(A);
}

std::unique_ptr<TCaldrin> TCaldrin::CopyCaldrin() const {
  auto R = std::make_unique<TCaldrin>();
  R->AssignCaldrin(*this);
  return R;
}

void TCaldrin::PreviewDraw(IGraphics& View) {
  // Draws the curves and columns as they stand, without calculating; the fullness curve and
  // blenders are those of the last Calc.
  FBowFullNess->Draw(View);
  for (int I = 0; I < FBowBlenders->Count(); ++I)
    FBowBlenders->GetPolyline(I)->Draw(View);
  for (int I = 0; I < FColumns->Count(); ++I)
    FColumns->GetPolyline(I)->Draw(View);
}

// The order of the rows is the file format. Reading ignores the keys and assigns by position, so
// inserting or moving a row would shift the values of files already written.
#define CALDRIN_DATA_LINES                                                                                     \
  static const TCaldrinDataLine Lines[] = {                                                                   \
      {"Lbp=", &TCaldrin::FLbp},                                                                               \
      {"Beam=", &TCaldrin::FBeam},                                                                             \
      {"Depth=", &TCaldrin::FDepth},                                                                           \
      {"Draught=", &TCaldrin::FDraught},                                                                       \
      {"ParallelDeckF=", &TCaldrin::FParallelDeckF},                                                           \
      {"ParallelDeckA=", &TCaldrin::FParallelDeckA},                                                           \
      {"FOSBow=", &TCaldrin::FFOSBow},                                                                         \
      {"FOSAft=", &TCaldrin::FFOSAft},                                                                         \
      {"BowRadiusAtDeck=", &TCaldrin::FBowRadiusAtDeck},                                                       \
      {"BilgeRadius=", &TCaldrin::FBilgeRadius},                                                               \
      {"TransomBehindAP=", &TCaldrin::FTransomBehindAP},                                                       \
      {"TransomImmersion=", &TCaldrin::FTransomImmersion},                                                     \
      {"TransomBeam=", &TCaldrin::FTransomBeam},                                                               \
      {"TransomCurvature=", &TCaldrin::FTransomCurvature},                                                     \
      {"BowCurvature=", &TCaldrin::FBowCurvature},                                                             \
      {"BulbRadius=", &TCaldrin::FBulbRadius},                                                                 \
      {"ForeOverHang=", &TCaldrin::FForeOverHang},                                                             \
      {"BulbLength=", &TCaldrin::FBulbLength},                                                                 \
      {"ForeFootRadius=", &TCaldrin::FForeFootRadius},                                                         \
      {"StemRadius=", &TCaldrin::FStemRadius},                                                                 \
      {"StRootHeight=", &TCaldrin::FStRootHeight},                                                             \
      {"StShaftHeight=", &TCaldrin::FStShaftHeight},                                                           \
      {"StBossToRoot=", &TCaldrin::FStBossToRoot},                                                             \
      {"StBossRadius=", &TCaldrin::FStBossRadius},                                                             \
      {"StBossStart=", &TCaldrin::FStBossStart},                                                               \
      {"StFlatOfBottomStart=", &TCaldrin::FStFlatOfBottomStart},                                               \
  };

void TCaldrin::WriteDataToFile(std::ostream& F) const {
  // Dimensions are written with three decimals, so a value such as 3.294667 comes back as 3.295.
  // The bow shape goes first as an integer, and the surface's own data follow the dimensions.
  CALDRIN_DATA_LINES
  F << "BowShape=" << static_cast<int>(FBowShape) << '\n';
  for (const TCaldrinDataLine& L : Lines)
    F << FormatWithDecimalPoint(std::string(L.Key) + "%0.3f", this->*L.Field) << '\n';
  TBSplineSurface::WriteDataToFile(F);
}

void TCaldrin::ReadDataFromFile(std::istream& F) {
  CALDRIN_DATA_LINES
  const std::string First = Trim(BlockFieldText(ReadBlockLine(F)));
  // The value 1 selects the bulb; other numbers mean no bulb.
  const int Shape = StrToInt(First);
  FBowShape = Shape == 1 ? bsBulb : bsNoBulb;
  for (const TCaldrinDataLine& L : Lines)
    this->*L.Field = CaldrinLineValue(F);
  DefineParameters();
  // One rebuild after all dimensions are in, and before the surface is read, because the rebuild
  // clears the net.
  Rebuild({&TCaldrin::CalcCurves});
  TBSplineSurface::ReadDataFromFile(F);
}
#undef CALDRIN_DATA_LINES

void TCaldrin::SaveToFile(const std::string& FileName) const {
  std::ofstream F(FileName, std::ios::binary);
  if (!F)
    throw EInOutError(Format("Cannot create file \"%s\"", FileName));
  F << "[" << ClassType().Name << "]\n";
  WriteDataToFile(F);
}

void TCaldrin::LoadFromFile(const std::string& FileName) {
  std::ifstream F(FileName, std::ios::binary);
  if (!F)
    throw EInOutError(Format("Cannot open file \"%s\"", FileName));
  const std::string Header = ReadBlockLine(F);
  const std::string Name = ClassType().Name;
  // The name is compared from the second character on, behind the opening bracket; the length test
  // keeps a short or empty line from being compared. What follows the name is not checked, so a
  // header whose class name merely begins with this one is accepted.
  if (Header.size() < Name.size() + 1 || Header.compare(1, Name.size(), Name) != 0)
    throw Exception("File does not contain a Caldrin Definition");
  ReadDataFromFile(F);
}

void TCaldrin::ExportToFile(const std::string& FileName) const {
  TGeometryFile G(FileName);
  for (const TObject* O : std::initializer_list<const TObject*>{
           FMidSection.get(), FTransom.get(), FAftFlatTangent.get(), FStern.get(), FStem.get(), FDeck.get(),
           FAftFullness.get(), FAftBlenders.get(), FVerts.get(), FColumns.get(), FProjection.get(),
           FTempLine.get(), FBls.get(), FBowBlenders.get(), FAftFlatTangent.get(), FBowFlatTangent.get(),
           FBowFullNess.get()})
    G.Add(O);
  // The net is copied into a plain surface, so that it is exported as a TBSplineSurface without
  // the generator's own dimensions.
  TBSplineSurface Surface(0, 0);
  Surface.Assign(*this);
  G.Add(&Surface, "TBSplineSurface");
}

// ---------------------------------------------------------------------------------------------
// The visual generator

std::unique_ptr<TPolylineList> TCaldrinVisual::Boundaries() const {
  auto L = std::make_unique<TPolylineList>();
  // Copies are handed out because DrawSet mirrors them in place; the ship's own curves must not
  // move.
  for (const TBSpline* C : {FMidSection.get(), FStem.get(), FStern.get(), FAftFlatTangent.get(),
                            FBowFlatTangent.get(), FTransom.get(), FDeck.get()})
    L->Add(CopySpline(*C));
  auto Line = [&](const TBSpline& A, int I, const TBSpline& B, int J) {
    // A curve with too few points leaves its connecting line out instead of failing.
    if (I >= A.Count() || J >= B.Count())
      return;
    auto P = std::make_unique<TPolyline>();
    P->AddPoint(A.GetPoint(I));
    P->AddPoint(B.GetPoint(J));
    L->Add(std::move(P));
  };
  // The three lines close the gaps between the curves: along the keel from the stem's foot to the
  // midship section, then between the two flat tangents at the upper end of the bilge (index 1)
  // and at its lower end (index 4).
  Line(*FStem, 0, *FMidSection, 0);
  Line(*FAftFlatTangent, 1, *FBowFlatTangent, 1);
  Line(*FAftFlatTangent, 4, *FBowFlatTangent, 4);
  return L;
}

void TCaldrinVisual::DrawSet(IGraphics& View, bool AsPolygons) {
  auto Draw = [&](TPolylineList& L) {
    for (int I = 0; I < L.Count(); ++I) {
      TPolyline* P = L.GetPolyline(I);
      if (AsPolygons)
        P->DrawPolygon(View);
      else
        P->Draw(View);
    }
  };
  if (Mirrored) {
    auto M = Boundaries();
    // Scaling Y by -1 gives the other half of the hull; this works on a fresh set of copies, and
    // the unmirrored half is then drawn from a second set.
    for (int I = 0; I < M->Count(); ++I)
      M->GetPolyline(I)->Transform(ScaleMatrix(1, -1, 1));
    Draw(*M);
  }
  auto L = Boundaries();
  Draw(*L);
}

void TCaldrinVisual::DrawBoundaries(IGraphics& View) { DrawSet(View, false); }
void TCaldrinVisual::PreviewDrawBoundaries(IGraphics& View) { DrawSet(View, true); }

std::unique_ptr<TPolyline> TCaldrinVisual::SelectPoints() const {
  auto R = std::make_unique<TPolyline>();
  for (const TBSpline* C : {FMidSection.get(), FStem.get(), FStern.get(), FAftFlatTangent.get(),
                            FBowFlatTangent.get(), FTransom.get(), FDeck.get()})
    R->AddPoints(*C);
  // The net points follow the curve points, so a position in the result depends on how many points
  // the curves have at that moment.
  for (int I = 0; I < NumU(); ++I)
    for (int J = 0; J < NumV(); ++J)
      R->AddPoint(&PointAt(I, J));
  return R;
}

std::unique_ptr<TCaldrinVisual> TCaldrinVisual::Copy() const {
  auto R = std::make_unique<TCaldrinVisual>();
  R->AssignCaldrin(*this);
  return R;
}

} // namespace hulvane
