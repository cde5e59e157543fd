/*
 * Turns a small set of hull dimensions, ratios, switches and style choices into the form curves of
 * a monohull: midship sections, stem, decks, flats, stern and transom. Setters clamp a dimension,
 * store it as a ratio of another one and call Change(); reading a curve, a key point or the size
 * while out of date runs the rebuild. A rebuild clears the old geometry, computes numbered key
 * points, then builds the curves in dependency order. Later curves start from points of earlier
 * ones through a shared table of curve points, so the build order and the index numbers must stay
 * in step. The same values are also reached by name through a parameter list and by position
 * through text blocks.
 */
#include "hullgen/monohull/MonohullFormCurves.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <ostream>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetSnapQuery.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"
#include "hullgen/monohull/InitialSizing.h"
#include "kernel/BSpline.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

constexpr double FcPi = std::numbers::pi;
// The proportion of a cubic Bézier's control legs that makes the blend's curvatures match.
constexpr double FcBlendK = 0.390322943;

// Small vector arithmetic for the key points.
TMVector FcV(double X, double Y, double Z) { return {X, Y, Z}; }
TMVector operator+(const TMVector& A, const TMVector& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
TMVector operator-(const TMVector& A, const TMVector& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
TMVector operator*(double S, const TMVector& A) { return {S * A.X, S * A.Y, S * A.Z}; }
double FcLen(const TMVector& A) { return std::sqrt(A.X * A.X + A.Y * A.Y + A.Z * A.Z); }
TMVector FcMid(const TMVector& A, const TMVector& B) { return 0.5 * (A + B); }
TMVector FcP(const TRPoint& A) { return {A.X, A.Y, A.Z}; }

// The curvature in the XZ plane from the first and second derivatives; 0 for a zero first one.
double FcCurvatureXZ(const TMVector& D1, const TMVector& D2) {
  // This is the squared speed, so the power of 1.5 below yields the cube of the derivative's
  // length. With D1 = (0, 0, 2) and D2 = (-4, 0, 0) the result is 8 / 8 = 1. The sign tells the
  // bending direction, which BlendPoint relies on when it compares two curvatures.
  const double Speed = D1.X * D1.X + D1.Z * D1.Z;
  if (Speed <= 0) return 0;
  return (D1.X * D2.Z - D2.X * D1.Z) / std::pow(Speed, 1.5);
}

// The curvature at the end of the cubic Bézier Q0..Q3.
double FcBezierEndCurvature(const TMVector& Q1, const TMVector& Q2, const TMVector& Q3) {
  // At the end of a cubic Bézier the first derivative is three times the last leg and the second
  // is six times the second difference of the last three control points, which is why Q0 has no
  // influence and is not passed.
  return FcCurvatureXZ(3 * (Q3 - Q2), 6 * (Q1 - 2 * Q2 + Q3));
}

std::string FcUpper(std::string_view A) {
  std::string R(A);
  // The character goes in as unsigned because toupper is undefined for negative values, which a
  // plain char may hold for non-ASCII text.
  std::transform(R.begin(), R.end(), R.begin(), [](unsigned char C) { return char(std::toupper(C)); });
  return R;
}

std::string FcBoolText(bool Value) { return Value ? "True" : "False"; }
// The whole line is searched, key included, so a key that itself contained "true" would read as
// set. Anything without the word, an empty line too, reads as false.
bool FcReadBool(std::istream& F) { return FcUpper(ReadBlockLine(F)).find("TRUE") != std::string::npos; }
double FcReadNumber(std::istream& F) { return TextToFloat(BlockFieldText(ReadBlockLine(F))); }
void FcWriteNumber(std::ostream& F, const char* AKey, double Value, const char* AFormat = "%0.10f") {
  F << AKey << "=" << Format(AFormat, Value) << '\n';
}

// Accepts the value types that a parameter may carry; text goes through the number conversion, a
// boolean becomes 1 or 0. An empty value raises instead of giving 0, so that a dimension is not
// silently clamped to its minimum.
double FcValueAsDouble(const TParameterValue& AValue) {
  if (const auto* D = std::get_if<double>(&AValue)) return *D;
  if (const auto* I = std::get_if<int32_t>(&AValue)) return *I;
  if (const auto* B = std::get_if<bool>(&AValue)) return *B ? 1 : 0;
  if (const auto* S = std::get_if<std::string>(&AValue)) return TextToFloat(*S);
  throw Exception("Unable to convert an empty value to a number");
}

// Lenient where FcValueAsDouble is strict: a value it cannot interpret is false. Numbers count as
// true when non-zero, which serves the two flat switches that AddParameters lists as decimals.
bool FcValueAsBool(const TParameterValue& AValue) {
  if (const auto* B = std::get_if<bool>(&AValue)) return *B;
  if (const auto* S = std::get_if<std::string>(&AValue)) return FcUpper(*S).find("TRUE") != std::string::npos;
  if (IsNumericValue(AValue)) return FcValueAsDouble(AValue) != 0;
  return false;
}

std::string FcValueAsText(const TParameterValue& AValue) {
  if (const auto* S = std::get_if<std::string>(&AValue)) return *S;
  if (const auto* B = std::get_if<bool>(&AValue)) return FcBoolText(*B);
  if (IsNumericValue(AValue)) return FloatToStr(FcValueAsDouble(AValue));
  return {};
}

// Lower bound first, as every setter clamps.
double FcClamp(double Value, double AMin, double AMax) {
  // Stays defined when AMin exceeds AMax, where std::clamp is not: a value below AMin gives AMin,
  // any other gives AMax.
  if (Value < AMin) return AMin;
  if (Value > AMax) return AMax;
  return Value;
}

// The position of a name selects the field in RatioField, so both lists must be extended or
// reordered together. The names also appear as parameters of the "Internal Ratios" group.
const char* const FormCurveRatioNames[] = {
    "BreadthLengthRatio",   "DepthBreadthRatio",        "StemOverhangGradient",       "SternOverhangLengthRatio",
    "ParallelMiddleBodyAftRatio", "ParallelMiddleBodyFwdRatio", "ParallelDeckAftRatio", "ParallelDeckForwardRatio",
    "KeelWidthRatio",       "RiseOfFloorRatio",         "BilgeRadiusRatio",           "ForeFootRadiusRatio",
    "DesignDraughtRatio",   "BulbTipHeightRatio",       "BulbLengthRatio",            "TransomBreadthRatio",
    "TransomImmersionRatio", "KeelAftRatio",            "SurfaceTopDepthRatio",       "DeckRadiusRatio"};

} // namespace

// Indexed by the bow style's enumeration value in both directions, text to style and back, so the
// order must match the enumeration. The names are stored in the text blocks, and renaming one
// leaves older blocks with a name that no longer matches.
const std::array<std::string, 8>& MonohullBowStyleNames() {
  static const std::array<std::string, 8> Names{"StraightBow", "VerticalBow",   "KnuckledBulb",    "SquareBulb",
                                                "RoundedBulb", "FlatTopBulb", "GooseneckBulb", "LowBulb"};
  return Names;
}

// Follows the same rule as the bow style names: the index is the enumeration value.
const std::array<std::string, 3>& MonohullSternStyleNames() {
  static const std::array<std::string, 3> Names{"CentreLine", "SingleSkeg", "SternPost"};
  return Names;
}

// Gives for example "[eoAftEnd,eoForeEnd]", or "[]" when neither end is wanted. The trailing comma
// is dropped whichever option came last.
std::string MonohullEndOptionsText(TCNMonoHullFormCurvesEndOptions AOptions) {
  std::string Text;
  if (AOptions.Contains(eoAftEnd)) Text += "eoAftEnd,";
  if (AOptions.Contains(eoForeEnd)) Text += "eoForeEnd,";
  if (!Text.empty() && Text.back() == ',') Text.pop_back();
  return "[" + Text + "]";
}

// Looks for the two names anywhere in the text, ignoring case, so it can be given the complete
// "EndOptions=[...]" line without splitting off the key. Unknown names are ignored.
TCNMonoHullFormCurvesEndOptions MonohullEndOptionsFromText(std::string_view AText) {
  const std::string Upper = FcUpper(AText);
  TCNMonoHullFormCurvesEndOptions Options;
  if (Upper.find("EOAFTEND") != std::string::npos) Options.Include(eoAftEnd);
  if (Upper.find("EOFOREEND") != std::string::npos) Options.Include(eoForeEnd);
  return Options;
}

// ---------------------------------------------------------------------------------------------
// The curve factory

std::unique_ptr<TCNCurve> TCNMonohullCurveFactory::CreateCurve(const std::string& AName) {
  // The caller receives the ownership while the factory keeps a plain pointer for the calls that
  // follow. The curve must therefore be stored before the unique pointer goes out of scope, which
  // Take does, and later factory calls go to the newest curve.
  auto Curve = std::make_unique<TCNCurve>();
  Curve->SetName(AName);
  FCurve = Curve.get();
  return Curve;
}

void TCNMonohullCurveFactory::Plane(TOrthogonalPlane AOrthogonal, double) {
  // The constraint is added first and typed afterwards through the raw pointer, since ownership
  // has moved to the curve. A plane is named by its two axes or by its normal: opYZ and opXn both
  // fix X. The offset argument is ignored.
  auto Constraint = std::make_unique<TCNPlaneConstraint>();
  TCNPlaneConstraint* Raw = Constraint.get();
  FCurve->Constraints().Add(std::move(Constraint));
  switch (AOrthogonal) {
  case opXY:
  case opZn: Raw->SetPlaneType(ptZ); break;
  case opZX:
  case opYn: Raw->SetPlaneType(ptY); break;
  case opYZ:
  case opXn: Raw->SetPlaneType(ptX); break;
  case opXYZ: break;
  }
}

void TCNMonohullCurveFactory::ApplyConstraint(TCNPointConstraintRequest AConstraint) {
  // A point constraint refers to the point added last, so it has to be requested together with or
  // directly after that point.
  const int Index = FCurve->Count() - 1;
  std::unique_ptr<TCNConstraint> Constraint;
  switch (AConstraint) {
  case pcrNone: return;
  case pcrOverrideTangent: Constraint = std::make_unique<TCNOverrideSurfaceTangentConstraint>(Index); break;
  case pcrInterpolate: Constraint = std::make_unique<TCNInterpolateConstraint>(Index); break;
  case pcrTangentX: Constraint = std::make_unique<TCNTangentConstraint>(Index, tcX); break;
  case pcrTangentY: Constraint = std::make_unique<TCNTangentConstraint>(Index, tcY); break;
  case pcrTangentZ: Constraint = std::make_unique<TCNTangentConstraint>(Index, tcZ); break;
  case pcrRelaxedIn: Constraint = std::make_unique<TCNTangentConstraint>(Index, tcRelaxedIn); break;
  case pcrRelaxedOut: Constraint = std::make_unique<TCNTangentConstraint>(Index, tcRelaxedOut); break;
  case pcrKnuckle: Constraint = std::make_unique<TCNKnuckleConstraint>(Index); break;
  }
  FCurve->Constraints().Add(std::move(Constraint));
}

// Adds the point before the constraint, because ApplyConstraint takes its index from the curve's
// current count.
TCNPoint* TCNMonohullCurveFactory::Add(double X, double Y, double Z, TCNPointConstraintRequest AConstraint) {
  TCNPoint* Point = FCurve->Add(X, Y, Z);
  ApplyConstraint(AConstraint);
  return Point;
}

TCNPoint* TCNMonohullCurveFactory::Add(const TMVector& APoint, TCNPointConstraintRequest AConstraint) {
  return Add(APoint.X, APoint.Y, APoint.Z, AConstraint);
}

TCNPoint* TCNMonohullCurveFactory::Add(const TRPoint& APoint, TCNPointConstraintRequest AConstraint) {
  return Add(APoint.X, APoint.Y, APoint.Z, AConstraint);
}

// Adds a point that follows a point of another curve instead of merely sharing its position. A
// null argument adds nothing and returns null, so an absent table entry shortens the curve rather
// than stopping the build.
TCNPoint* TCNMonohullCurveFactory::Add(TCNPoint* APoint, TCNPointConstraintRequest AConstraint) {
  if (APoint == nullptr) return nullptr;
  FCurve->Add(APoint->Position());
  auto* Host = dynamic_cast<TCNCurve*>(APoint->Curve());
  if (Host != nullptr) {
    // The query is filled by hand as if a snap had hit the point exactly, with distance 0 and the
    // point's own index.
    TCNRelationshipQuery Query;
    Query.Node = Host;
    Query.Point = FCurve->Last();
    Query.WorldPoint = APoint->Position();
    Query.WorldDistance = 0;
    Query.PointIndex = APoint->Index();
    Query.RelationshipType = rtqPoint;
    // The host point may itself follow a point of a further curve, so the reference is resolved
    // first and the relationship is made with the node the query then holds. That node is brought
    // up to date beforehand if it is stale.
    TCNSnapQuery::ResolvePointReferenceHierarchy(FCurve, Query);
    if (auto* Resolved = dynamic_cast<TCNCurve*>(Query.Node); Resolved != nullptr && !Resolved->Updated())
      Resolved->Update();
    ChangeRelationship(*FCurve, Query);
  }
  ApplyConstraint(AConstraint);
  return FCurve->Last();
}

void TCNMonohullCurveFactory::Add(TCNRangeConstraintRequest ARangeConstraint) {
  // A range constraint is given the index of the point added last, so its place between two Add
  // calls matters: requested after point 3 and before point 4, it carries the index of point 3.
  const int Index = FCurve->Count() - 1;
  if (ARangeConstraint == rcrStraight)
    FCurve->Constraints().Add(std::make_unique<TCNStraightConstraint>(Index));
  else
    FCurve->Constraints().Add(std::make_unique<TCNBlendConstraint>(Index));
}

void TCNMonohullCurveFactory::SurfaceTangent(TCNRibbonTangentType ASurfaceTangent) {
  FCurve->SetRibbonTangentType(ASurfaceTangent);
}

void TCNMonohullCurveFactory::CurveOptions(TCNCurveOptions AOptions) { FCurve->SetCurveOptions(AOptions); }

// ---------------------------------------------------------------------------------------------
// The node

const char* TCNMonohullFormCurves::CurveSuffix(TFormCurve ACurve) {
  // Ordered as TFormCurve. The suffix follows the node's own name to form the curve's name, by
  // which TCurvesManager::FindNode finds it, so the suffixes must stay distinct.
  static const char* const Suffixes[FormCurveCount] = {
      ".MidshipAft",  ".MidshipForward",   ".MidshipCL",         ".MidshipKeel",        ".MidshipFlatOfBottom",
      ".MidshipFlatOfSide", ".MidshipDeck", ".Stem",             ".ForwardDeck",        ".ForwardFlatOfSide",
      ".ForwardFlatOfBottom", ".StemTangent", ".Stern",          ".AftDeck",            ".AftFlatOfSide",
      ".AftFlatOfBottom", ".Transom"};
  return ACurve < FormCurveCount ? Suffixes[ACurve] : "";
}

TCNMonohullFormCurves::TCNMonohullFormCurves() : FParameters(std::make_unique<TParameters>()) {
  // Both callbacks capture this object, so the parameter list holds no values of its own: a read
  // or write goes by name to the current fields.
  FParameters->SetOnGetParameter([this](TParameter* AParam, TParameterValue& AValue) { AValue = GetParameterValue(AParam->Name()); });
  FParameters->SetOnSetParameter([this](TParameter* AParam, TParameterValue& AValue) { SetParameterValue(AParam->Name(), AValue); });
  SetName("CNFormCurveGenerator");
  InitialiseValues();
  AddParameters();
}

// Runs the ordered teardown explicitly, since default member destruction would not guarantee that
// dependent curves go before the curves they refer to.
TCNMonohullFormCurves::~TCNMonohullFormCurves() { ClearGeometry(); }

// The order is part of the result, because each setter clamps against dimensions set before it.
// Length precedes breadth, depth and draught; the surface top and draught precede the stem
// overhang; and the overhang precedes the bulb length, whose upper limit is twice the overhang,
// here 10 for an overhang of 5.
void TCNMonohullFormCurves::InitialiseValues() {
  FEndOptions = {eoAftEnd, eoForeEnd};
  FHasParallelMiddleBody = true;
  FHasBulb = true;
  FHasFullWidthTransom = false;
  FHasFlatOfSide = true;
  FHasFlatOfBottom = true;
  FBowStyle = bsKnuckledBulb;
  FSternStyle = bsCentreline;
  SetLength(100);
  SetBreadth(20);
  SetDepth(12);
  SetDesignDraught(6);
  SetRatio("SurfaceTopDepthRatio", 1.2);
  SetParallelMiddleBodyAft(40);
  SetParallelMiddleBodyForward(60);
  SetParallelDeckForward(85);
  SetParallelDeckAft(10);
  SetKeelWidth(0);
  SetRiseOfFloor(0);
  SetBilgeRadius(2);
  SetForefootRadius(4);
  SetStemOverhang(5);
  SetBulbLength(2);
  // Written straight to the ratio: with the draught of 6 the bulb tip stands at 3.6.
  FBulbTipHeightRatio = 0.6;
  SetKeelAft(20);
  SetSternOverhang(5);
  SetTransomBreadth(10);
  SetTransomImmersion(2);
  SetTransomAngle(0);
  SetRatio("DeckRadiusRatio", 0.2);
}

// Copies the length, the ratios listed here and three switches. End options, styles, the
// full-width transom, the middle body switch, the deck radius and the surface top ratio stay as
// they are, and Change() is not called; CopyDefinition adds both.
void TCNMonohullFormCurves::Assign(const TCNMonohullFormCurves& A) {
  FHasBulb = A.FHasBulb;
  FHasFlatOfSide = A.FHasFlatOfSide;
  FHasFlatOfBottom = A.FHasFlatOfBottom;
  FLength = A.FLength;
  FBreadthLengthRatio = A.FBreadthLengthRatio;
  FDepthBreadthRatio = A.FDepthBreadthRatio;
  FDesignDraughtRatio = A.FDesignDraughtRatio;
  FStemOverhangGradient = A.FStemOverhangGradient;
  FSternOverhangLengthRatio = A.FSternOverhangLengthRatio;
  FParallelMiddleBodyAftRatio = A.FParallelMiddleBodyAftRatio;
  FParallelMiddleBodyFwdRatio = A.FParallelMiddleBodyFwdRatio;
  FParallelDeckAftRatio = A.FParallelDeckAftRatio;
  FParallelDeckForwardRatio = A.FParallelDeckForwardRatio;
  FKeelWidthRatio = A.FKeelWidthRatio;
  FRiseOfFloorRatio = A.FRiseOfFloorRatio;
  FBilgeRadiusRatio = A.FBilgeRadiusRatio;
  FForeFootRadiusRatio = A.FForeFootRadiusRatio;
  FBulbTipHeightRatio = A.FBulbTipHeightRatio;
  FBulbLengthRatio = A.FBulbLengthRatio;
  FTransomBreadthRatio = A.FTransomBreadthRatio;
  FTransomImmersionRatio = A.FTransomImmersionRatio;
  FTransomAngle = A.FTransomAngle;
  FKeelAftRatio = A.FKeelAftRatio;
}

void TCNMonohullFormCurves::CopyDefinition(const TCNMonohullFormCurves& A) {
  Assign(A);
  // The fields are assigned directly instead of through their setters, because SetSternStyle would
  // replace the keel end just copied with the style's default.
  FEndOptions = A.FEndOptions;
  FBowStyle = A.FBowStyle;
  FSternStyle = A.FSternStyle;
  FHasFullWidthTransom = A.FHasFullWidthTransom;
  FHasParallelMiddleBody = A.FHasParallelMiddleBody;
  FStemRadiusRatio = A.FStemRadiusRatio;
  FSurfaceTopDepthRatio = A.FSurfaceTopDepthRatio;
  SetName(A.Name());
  Change();
}

void TCNMonohullFormCurves::Assign(const TInitialSizing& S) {
  SetLength(S.Length());
  // The sizing holds the inverse of these ratios: a length to breadth of 7.6 becomes 0.1316 and a
  // depth to draught of 1.7 becomes 0.588. Writing the fields directly bypasses the clamps of the
  // dimension setters.
  FBreadthLengthRatio = 1 / S.LengthBreadthRatio();
  FDepthBreadthRatio = 1 / S.BreadthDepthRatio();
  FDesignDraughtRatio = 1 / S.DraughtDepthRatio();
  // The run is measured from the aft end and the entrance from the forward end. With a length of
  // 120, a run of 40 and an entrance of 50, the middle body goes from 0.333 to 0.583 of the
  // length. Length() is read back because SetLength raises a value below 1 to 1.
  FParallelMiddleBodyAftRatio = S.LengthRun() / Length();
  FParallelMiddleBodyFwdRatio = (Length() - S.LengthEntrance()) / Length();
}

void TCNMonohullFormCurves::EnumerateBowStyles(std::vector<std::string>& AStrings) {
  AStrings.assign(MonohullBowStyleNames().begin(), MonohullBowStyleNames().end());
}

void TCNMonohullFormCurves::EnumerateSternStyles(std::vector<std::string>& AStrings) {
  AStrings.assign(MonohullSternStyleNames().begin(), MonohullSternStyleNames().end());
}

// --- derived dimensions and their clamping setters

void TCNMonohullFormCurves::StoreRatio(double& ARatio, double AValue, double AMin, double AMax, double ACurrent,
                                       double AReference) {
  // The clamped dimension is compared with the current one, not ratio with ratio, so asking for
  // the present value causes no rebuild. With a length of 100, a breadth of 80 is cut to 50 and
  // stored as 0.5.
  const double Value = FcClamp(AValue, AMin, AMax);
  if (Value == ACurrent) return;
  // A zero reference has no ratio: the dimension stays zero whatever is asked.
  ARatio = AReference != 0 ? Value / AReference : 0;
  Change();
}

void TCNMonohullFormCurves::SetLength(double Value) {
  // A length of at least 1 keeps the divisions by FLength in the other setters defined. The ratios
  // are not touched, so dimensions that hang on the length scale with it.
  Value = std::max(Value, 1.0);
  if (Value == FLength) return;
  FLength = Value;
  Change();
}

void TCNMonohullFormCurves::SetBreadth(double Value) {
  StoreRatio(FBreadthLengthRatio, Value, FLength / 30, FLength / 2, Breadth(), FLength);
}

void TCNMonohullFormCurves::SetDepth(double Value) {
  // The limits come from the length but the ratio is taken to the breadth, so a later change of
  // breadth carries the depth with it.
  StoreRatio(FDepthBreadthRatio, Value, FLength / 30, FLength / 2, Depth(), Breadth());
}

void TCNMonohullFormCurves::SetDesignDraught(double Value) {
  StoreRatio(FDesignDraughtRatio, Value, 0.1 * Depth(), 0.8 * Depth(), DesignDraught(), Depth());
}

void TCNMonohullFormCurves::SetSurfaceTop(double Value) {
  // The draught is the lower limit, which keeps the top of the modelled surface from being set
  // under the waterline.
  StoreRatio(FSurfaceTopDepthRatio, Value, DesignDraught(), 5 * Depth(), SurfaceTop(), Depth());
}

void TCNMonohullFormCurves::SetStemOverhang(double Value) {
  // Stored as a slope, overhang per unit of height between the waterline and the surface top. With
  // a draught of 6 and a surface top of 14.4, an overhang of 5 gives 5 / 8.4 = 0.595.
  StoreRatio(FStemOverhangGradient, Value, 0, FLength / 10, StemOverhang(), SurfaceTop() - DesignDraught());
}

void TCNMonohullFormCurves::SetSternOverhang(double Value) {
  StoreRatio(FSternOverhangLengthRatio, Value, 0, FLength / 10, SternOverhang(), FLength);
}

bool TCNMonohullFormCurves::HasParallelMiddleBody() const {
  // The switch alone is not enough: ends that are 0.005 or less apart, or reversed, count as no
  // middle body, so that two coincident sections are not built.
  return FHasParallelMiddleBody && (FParallelMiddleBodyFwdRatio - FParallelMiddleBodyAftRatio) * FLength > 0.005;
}

double TCNMonohullFormCurves::ParallelMiddleBodyAft() const {
  if (HasParallelMiddleBody()) return FLength * FParallelMiddleBodyAftRatio;
  // Without a middle body both ends read as the mean of the two stored ratios, giving one midship
  // position. Stored values of 0.4 and 0.6 on a length of 100 then read as 50 for both, while the
  // ratios themselves are kept for when the body is switched on again.
  return FLength * (FParallelMiddleBodyFwdRatio + FParallelMiddleBodyAftRatio) / 2;
}

double TCNMonohullFormCurves::ParallelMiddleBodyForward() const {
  if (HasParallelMiddleBody()) return FLength * FParallelMiddleBodyFwdRatio;
  return FLength * (FParallelMiddleBodyFwdRatio + FParallelMiddleBodyAftRatio) / 2;
}

void TCNMonohullFormCurves::SetParallelMiddleBodyAft(double Value) {
  // The permitted ranges of the two ends overlap between 0.4 and 0.6 of the length, so the aft end
  // can be set past the forward one. An aft end of 55 with a forward end of 50 makes
  // HasParallelMiddleBody() false, and both then read 52.5.
  Value = FcClamp(Value, 0.2 * FLength, 0.6 * FLength);
  if (Value == ParallelMiddleBodyAft()) return;
  FParallelMiddleBodyAftRatio = Value / FLength;
  FHasParallelMiddleBody = true;
  Change();
}

void TCNMonohullFormCurves::SetParallelMiddleBodyForward(double Value) {
  Value = FcClamp(Value, 0.4 * FLength, 0.8 * FLength);
  if (Value == ParallelMiddleBodyForward()) return;
  FParallelMiddleBodyFwdRatio = Value / FLength;
  FHasParallelMiddleBody = true;
  Change();
}

void TCNMonohullFormCurves::SetParallelMiddleBody(double Value) {
  const double Current = ParallelMiddleBody();
  if (Value == Current) return;
  if (!FHasParallelMiddleBody && Value > 1e-4) {
    FHasParallelMiddleBody = true;
    Change();
  }
  // Half of the change goes to each end. A body from 40 to 60 set to a length of 30 becomes 35 to
  // 65. The ends are clamped separately, so near a limit the middle shifts and the length reached
  // may be less than asked.
  const double H = (Value - Current) / 2;
  SetParallelMiddleBodyForward(ParallelMiddleBodyForward() + H);
  SetParallelMiddleBodyAft(ParallelMiddleBodyAft() - H);
}

void TCNMonohullFormCurves::SetXMid(double Value) {
  Value = FcClamp(Value, 0.2 * FLength, 0.8 * FLength);
  // Both ends move by the same distance: with ends at 40 and 60, a new middle of 55 gives 45 and
  // 65. Without a body the stored ratios are shifted instead, because the end setters would switch
  // the middle body on.
  const double Shift = Value - XMid();
  if (Shift == 0) return;
  if (HasParallelMiddleBody()) {
    SetParallelMiddleBodyForward(ParallelMiddleBodyForward() + Shift);
    SetParallelMiddleBodyAft(ParallelMiddleBodyAft() + Shift);
  } else {
    FParallelMiddleBodyFwdRatio += Shift / FLength;
    FParallelMiddleBodyAftRatio += Shift / FLength;
  }
  Change();
}

double TCNMonohullFormCurves::ParallelDeckAft() const {
  // The ratio is taken to the aft end of the middle body, so the deck end moves with it, but not
  // further aft than the hull itself.
  return std::max(ParallelMiddleBodyAft() * FParallelDeckAftRatio, XMin());
}

void TCNMonohullFormCurves::SetParallelDeckAft(double Value) {
  const double Aft = ParallelMiddleBodyAft();
  // Stays at least a tenth of the run behind the middle body, which leaves length for the side
  // deck. With the body starting at 40 the upper limit is 36, and a value of 10 is stored as 0.25.
  if (Value > 0.9 * Aft)
    Value = 0.9 * Aft;
  else if (Value < XMin())
    Value = XMin();
  if (Value == ParallelDeckAft()) return;
  FParallelDeckAftRatio = Aft != 0 ? Value / Aft : 0;
  Change();
}

double TCNMonohullFormCurves::ParallelDeckForward() const {
  const double Forward = ParallelMiddleBodyForward();
  // The ratio covers the stretch from the middle body's forward end to the full length: 60 + 40 *
  // 0.625 = 85.
  return Forward + (FLength - Forward) * FParallelDeckForwardRatio;
}

void TCNMonohullFormCurves::SetParallelDeckForward(double Value) {
  const double Forward = ParallelMiddleBodyForward();
  // For a middle body ending at 60 on a length of 100 the deck end is held between 64 and 90. The
  // zero test further down guards the division when the body reaches the full length.
  if (Value > 0.9 * FLength)
    Value = 0.9 * FLength;
  else if (Value < Forward + 0.1 * (FLength - Forward))
    Value = Forward + 0.1 * (FLength - Forward);
  if (Value == ParallelDeckForward()) return;
  FParallelDeckForwardRatio = FLength != Forward ? (Value - Forward) / (FLength - Forward) : 0;
  Change();
}

void TCNMonohullFormCurves::SetKeelWidth(double Value) {
  StoreRatio(FKeelWidthRatio, Value, 0, Breadth() / 2, KeelWidth(), Breadth());
}

void TCNMonohullFormCurves::SetRiseOfFloor(double Value) {
  // The reference is the breadth outside the keel flat over both sides, whereas BuildKeyPoints
  // takes half of it to find the floor's angle.
  StoreRatio(FRiseOfFloorRatio, Value, 0, 0.9 * DesignDraught(), RiseOfFloor(), Breadth() - KeelWidth());
}

void TCNMonohullFormCurves::SetBilgeRadius(double Value) {
  // A small positive minimum is kept instead of 0, so that the points at the two ends of the bilge
  // do not fall together.
  StoreRatio(FBilgeRadiusRatio, Value, 1e-4, Breadth() / 4, BilgeRadius(), Breadth());
}

void TCNMonohullFormCurves::SetForefootRadius(double Value) {
  StoreRatio(FForeFootRadiusRatio, Value, 1e-4, 0.75 * Depth(), ForefootRadius(), Depth());
}

void TCNMonohullFormCurves::SetStemRadius(double Value) {
  // The ratio itself is clamped, not the dimension, to the same 0 to 0.5 that SetRatio uses for
  // "DeckRadiusRatio", which is the same field. At 0.5 the radius equals the half breadth.
  const double Ratio = FcClamp(Breadth() != 0 ? Value / Breadth() : 0, 0, 0.5);
  if (Ratio == FStemRadiusRatio) return;
  FStemRadiusRatio = Ratio;
  Change();
}

void TCNMonohullFormCurves::SetBulbLength(double Value) {
  StoreRatio(FBulbLengthRatio, Value, 0, 2 * StemOverhang(), BulbLength(), FLength);
}

void TCNMonohullFormCurves::SetBulbTipHeight(double Value) {
  const double T = DesignDraught();
  StoreRatio(FBulbTipHeightRatio, Value, 0.2 * T, 0.9 * T, BulbTipHeight(), T);
}

double TCNMonohullFormCurves::TransomBreadth() const {
  return FHasFullWidthTransom ? Breadth() : Breadth() * FTransomBreadthRatio;
}

void TCNMonohullFormCurves::SetTransomBreadth(double Value) {
  StoreRatio(FTransomBreadthRatio, Value, 0.1 * Breadth(), Breadth(), TransomBreadth(), Breadth());
}

void TCNMonohullFormCurves::SetTransomImmersion(double Value) {
  const double T = DesignDraught();
  // The lower limit is negative when the draught is less than the depth: a draught of 6 and a
  // depth of 12 allow -3 to 3. A negative immersion puts the transom's lower edge above the
  // waterline.
  StoreRatio(FTransomImmersionRatio, Value, (T - Depth()) / 2, T / 2, TransomImmersion(), T);
}

void TCNMonohullFormCurves::SetTransomAngle(double Value) {
  // Held in radians, from 0 to 45 degrees. The parameter list converts to and from degrees, the
  // text block stores the radians.
  Value = FcClamp(Value, 0, FcPi / 4);
  if (Value == FTransomAngle) return;
  FTransomAngle = Value;
  Change();
}

void TCNMonohullFormCurves::SetKeelAft(double Value) {
  const double Aft = ParallelMiddleBodyAft();
  StoreRatio(FKeelAftRatio, Value, 0, 0.9 * Aft, KeelAft(), Aft);
}

double TCNMonohullFormCurves::KeelForward() const {
  const double FP = ForePerpendicular(), D = Depth(), T = DesignDraught();
  const double Rake = XMax() - FP;
  const double Gradient = D - T != 0 ? Rake / (D - T) : 0;
  return FP - T * Gradient - ForefootRadius() * std::tan(std::atan2(D - T, Rake));
}

void TCNMonohullFormCurves::SetHasParallelMiddleBody(bool Value) {
  if (Value == FHasParallelMiddleBody) return;
  FHasParallelMiddleBody = Value;
  Change();
}

void TCNMonohullFormCurves::SetHasFlatOfSide(bool Value) {
  if (Value == FHasFlatOfSide) return;
  FHasFlatOfSide = Value;
  Change();
}

void TCNMonohullFormCurves::SetHasFlatOfBottom(bool Value) {
  if (Value == FHasFlatOfBottom) return;
  FHasFlatOfBottom = Value;
  Change();
}

void TCNMonohullFormCurves::SetHasBulb(bool Value) {
  if (Value == FHasBulb) return;
  FHasBulb = Value;
  Change();
}

void TCNMonohullFormCurves::SetHasFullWidthTransom(bool Value) {
  if (Value == FHasFullWidthTransom) return;
  FHasFullWidthTransom = Value;
  Change();
}

void TCNMonohullFormCurves::SetBowStyle(TCNMonoHullFormCurveBowStyle Value) {
  if (Value == FBowStyle) return;
  FBowStyle = Value;
  Change();
}

void TCNMonohullFormCurves::SetSternStyle(TCNMonoHullFormCurveSternStyle Value) {
  if (Value == FSternStyle) return;
  // The style is stored before the keel end is moved, and each style brings its own default. For a
  // middle body starting at 40 and a draught of 6 these are 20, 6 and 2. A keel end set by the
  // user is thus replaced by a change of style, so the style has to be set first.
  FSternStyle = Value;
  Change();
  switch (Value) {
  case bsCentreline: SetKeelAft(ParallelMiddleBodyAft() / 2); break;
  case bsSingleSkeg: SetKeelAft(DesignDraught()); break;
  case bsSternPost: SetKeelAft(DesignDraught() / 3); break;
  }
}

std::string TCNMonohullFormCurves::BowStyleAsString() const { return MonohullBowStyleNames()[FBowStyle]; }

void TCNMonohullFormCurves::SetBowStyleAsString(std::string_view Value) {
  // Matches the full name ignoring case; an unknown or empty name leaves the style unchanged and
  // reports nothing.
  const std::string Upper = FcUpper(Value);
  for (size_t I = 0; I < MonohullBowStyleNames().size(); ++I)
    if (FcUpper(MonohullBowStyleNames()[I]) == Upper) {
      SetBowStyle(static_cast<TCNMonoHullFormCurveBowStyle>(I));
      return;
    }
}

std::string TCNMonohullFormCurves::SternStyleAsString() const { return MonohullSternStyleNames()[FSternStyle]; }

void TCNMonohullFormCurves::SetSternStyleAsString(std::string_view Value) {
  const std::string Upper = FcUpper(Value);
  for (size_t I = 0; I < MonohullSternStyleNames().size(); ++I)
    if (FcUpper(MonohullSternStyleNames()[I]) == Upper) {
      SetSternStyle(static_cast<TCNMonoHullFormCurveSternStyle>(I));
      return;
    }
}

void TCNMonohullFormCurves::SetEndOptions(TCNMonoHullFormCurvesEndOptions Value) {
  if (Value == FEndOptions) return;
  FEndOptions = Value;
  Change();
}

double* TCNMonohullFormCurves::RatioField(std::string_view AName) {
  // Parallel to FormCurveRatioNames. The last name, "DeckRadiusRatio", belongs to
  // FStemRadiusRatio, so the fields cannot be matched by their spelling.
  double* const Fields[] = {&FBreadthLengthRatio,    &FDepthBreadthRatio,     &FStemOverhangGradient,
                            &FSternOverhangLengthRatio, &FParallelMiddleBodyAftRatio, &FParallelMiddleBodyFwdRatio,
                            &FParallelDeckAftRatio,  &FParallelDeckForwardRatio, &FKeelWidthRatio,
                            &FRiseOfFloorRatio,      &FBilgeRadiusRatio,      &FForeFootRadiusRatio,
                            &FDesignDraughtRatio,    &FBulbTipHeightRatio,    &FBulbLengthRatio,
                            &FTransomBreadthRatio,   &FTransomImmersionRatio, &FKeelAftRatio,
                            &FSurfaceTopDepthRatio,  &FStemRadiusRatio};
  for (size_t I = 0; I < std::size(FormCurveRatioNames); ++I)
    if (AName == FormCurveRatioNames[I]) return Fields[I];
  return nullptr;
}

bool TCNMonohullFormCurves::SetRatio(std::string_view AName, double Value) {
  // Writes the ratio without the limits of the dimension setters, except for the deck radius.
  // False means an unknown name; an unchanged value still returns true but does not call Change().
  double* Field = RatioField(AName);
  if (Field == nullptr) return false;
  if (AName == "DeckRadiusRatio") Value = FcClamp(Value, 0, 0.5);
  if (Value != *Field) {
    *Field = Value;
    Change();
  }
  return true;
}

// --- the parameter list

void TCNMonohullFormCurves::AddParameters() {
  TParameters& L = *FParameters;
  auto Decimal = [&](const char* N, const char* C, const char* U, const char* Cat, int Places) {
    L.AddParameter(N, C, U, Cat, Places);
  };
  // Parameters are registered by name and value type here; their values come from the callbacks. A
  // name added here needs an entry in FormCurveDimensions, FormCurveSwitches, RatioField or the
  // special cases of GetParameterValue, or it reads as "not found".
  auto Boolean = [&](const char* N, const char* C, const char* Cat) { L.AddParameter(N, C, "", Cat, ptBoolean); };
  Decimal("LBP", "Length", "m", "Main Particulars", 2);
  Decimal("Breadth", "Breadth", "m", "Main Particulars", 3);
  Decimal("Depth", "Depth", "m", "Main Particulars", 3);
  Decimal("Draught", "Draught", "m", "Main Particulars", 3);
  Decimal("PMBA", "Parallel Middlebody Aft", "m", "Parallel Middle Body", 3);
  Decimal("PMBF", "Parallel Middlebody Fwd", "m", "Parallel Middle Body", 3);
  Decimal("PMB", "Parallel Middlebody Length", "m", "Parallel Middle Body", 3);
  Decimal("XMid", "Midships Position", "m", "Parallel Middle Body", 3);
  Boolean("HasParallelMiddleBody", "Has Parallel Middle Body", "Midship Section Characteristics");
  Decimal("HasFlatOfSide", "Has Flat Of Side", "", "Midship Section Characteristics", 3);
  Decimal("HasFlatOfBottom", "Has Flat Of Bottom", "", "Midship Section Characteristics", 3);
  Decimal("KeelWidth", "Keel Width", "m", "Midship Section Characteristics", 3);
  Decimal("RiseOfFloor", "Rise Of Floor", "m", "Midship Section Characteristics", 3);
  Decimal("BilgeRadius", "Bilge Radius", "m", "Midship Section Characteristics", 3);
  Decimal("SurfaceTop", "Surface Top", "m", "Midship Section Characteristics", 3);
  Boolean("HasBulb", "Has Bulb", "Entrance Characteristics");
  std::vector<std::string> BowStyles;
  EnumerateBowStyles(BowStyles);
  L.AddParameter("BowStyle", "Bow Style", "", "Entrance Characteristics", BowStyles);
  Decimal("DeckForward", "Forward End of Side Deck", "m", "Entrance Characteristics", 3);
  Decimal("KeelForward", "Forward End of Keel", "m", "Entrance Characteristics", 3);
  Decimal("StemOverhang", "Stem Overhang", "m", "Entrance Characteristics", 3);
  Decimal("DeckRadius", "Deck Radius", "m", "Entrance Characteristics", 3);
  Decimal("ForefootRadius", "Forefoot Radius", "m", "Entrance Characteristics", 3);
  Decimal("BulbTipHeight", "Bulb Tip Height", "m", "Entrance Characteristics", 3);
  Decimal("BulbLength", "Bulb Length", "m", "Entrance Characteristics", 3);
  // An enumeration like the bow style: a decimal parameter would refuse the style's name, and the
  // grid's drop-down offers the names.
  std::vector<std::string> SternStyles;
  EnumerateSternStyles(SternStyles);
  L.AddParameter("SternStyle", "Stern Style", "", "Run Characteristics", SternStyles);
  Boolean("HasFullWidthTransom", "Has Full Width Transom", "Run Characteristics");
  Decimal("DeckAft", "Aft End of Side Deck", "m", "Run Characteristics", 3);
  Decimal("KeelAft", "Aft End of Keel", "m", "Run Characteristics", 3);
  Decimal("SternOverhang", "Stern Overhang", "m", "Run Characteristics", 3);
  Decimal("TransomBreadth", "Transom Breadth", "m", "Run Characteristics", 3);
  Decimal("TransomImmersion", "Transom Immersion", "m", "Run Characteristics", 3);
  Decimal("TransomAngle", "Transom Angle", "Deg", "Run Characteristics", 3);
  for (const char* Name : FormCurveRatioNames) Decimal(Name, Name, "", "Internal Ratios", 6);
}

namespace {

// The dimensions of the parameter list with their getters and setters.
struct TFormCurveDimension {
  const char* Name;
  double (TCNMonohullFormCurves::*Get)() const;
  void (TCNMonohullFormCurves::*Set)(double);
};

// Maps parameter names to member functions, so that reading and writing share one list.
// KeelForward is derived from other dimensions and has no setter; the null pointer has to be
// tested before a write.
const TFormCurveDimension FormCurveDimensions[] = {
    {"LBP", &TCNMonohullFormCurves::Length, &TCNMonohullFormCurves::SetLength},
    {"Breadth", &TCNMonohullFormCurves::Breadth, &TCNMonohullFormCurves::SetBreadth},
    {"Depth", &TCNMonohullFormCurves::Depth, &TCNMonohullFormCurves::SetDepth},
    {"Draught", &TCNMonohullFormCurves::DesignDraught, &TCNMonohullFormCurves::SetDesignDraught},
    {"PMBA", &TCNMonohullFormCurves::ParallelMiddleBodyAft, &TCNMonohullFormCurves::SetParallelMiddleBodyAft},
    {"PMBF", &TCNMonohullFormCurves::ParallelMiddleBodyForward, &TCNMonohullFormCurves::SetParallelMiddleBodyForward},
    {"PMB", &TCNMonohullFormCurves::ParallelMiddleBody, &TCNMonohullFormCurves::SetParallelMiddleBody},
    {"XMid", &TCNMonohullFormCurves::XMid, &TCNMonohullFormCurves::SetXMid},
    {"KeelWidth", &TCNMonohullFormCurves::KeelWidth, &TCNMonohullFormCurves::SetKeelWidth},
    {"RiseOfFloor", &TCNMonohullFormCurves::RiseOfFloor, &TCNMonohullFormCurves::SetRiseOfFloor},
    {"BilgeRadius", &TCNMonohullFormCurves::BilgeRadius, &TCNMonohullFormCurves::SetBilgeRadius},
    {"SurfaceTop", &TCNMonohullFormCurves::SurfaceTop, &TCNMonohullFormCurves::SetSurfaceTop},
    {"DeckForward", &TCNMonohullFormCurves::ParallelDeckForward, &TCNMonohullFormCurves::SetParallelDeckForward},
    {"KeelForward", &TCNMonohullFormCurves::KeelForward, nullptr},
    {"StemOverhang", &TCNMonohullFormCurves::StemOverhang, &TCNMonohullFormCurves::SetStemOverhang},
    {"DeckRadius", &TCNMonohullFormCurves::StemRadius, &TCNMonohullFormCurves::SetStemRadius},
    {"ForefootRadius", &TCNMonohullFormCurves::ForefootRadius, &TCNMonohullFormCurves::SetForefootRadius},
    {"BulbTipHeight", &TCNMonohullFormCurves::BulbTipHeight, &TCNMonohullFormCurves::SetBulbTipHeight},
    {"BulbLength", &TCNMonohullFormCurves::BulbLength, &TCNMonohullFormCurves::SetBulbLength},
    {"DeckAft", &TCNMonohullFormCurves::ParallelDeckAft, &TCNMonohullFormCurves::SetParallelDeckAft},
    {"KeelAft", &TCNMonohullFormCurves::KeelAft, &TCNMonohullFormCurves::SetKeelAft},
    {"SternOverhang", &TCNMonohullFormCurves::SternOverhang, &TCNMonohullFormCurves::SetSternOverhang},
    {"TransomBreadth", &TCNMonohullFormCurves::TransomBreadth, &TCNMonohullFormCurves::SetTransomBreadth},
    {"TransomImmersion", &TCNMonohullFormCurves::TransomImmersion, &TCNMonohullFormCurves::SetTransomImmersion},
};

struct TFormCurveSwitch {
  const char* Name;
  bool (TCNMonohullFormCurves::*Get)() const;
  void (TCNMonohullFormCurves::*Set)(bool);
};

// HasParallelMiddleBody reads the effective state, which is also false for a body that is too
// short, whereas its setter changes the stored switch.
const TFormCurveSwitch FormCurveSwitches[] = {
    {"HasParallelMiddleBody", &TCNMonohullFormCurves::HasParallelMiddleBody,
     &TCNMonohullFormCurves::SetHasParallelMiddleBody},
    {"HasFlatOfSide", &TCNMonohullFormCurves::HasFlatOfSide, &TCNMonohullFormCurves::SetHasFlatOfSide},
    {"HasFlatOfBottom", &TCNMonohullFormCurves::HasFlatOfBottom, &TCNMonohullFormCurves::SetHasFlatOfBottom},
    {"HasBulb", &TCNMonohullFormCurves::HasBulb, &TCNMonohullFormCurves::SetHasBulb},
    {"HasFullWidthTransom", &TCNMonohullFormCurves::HasFullWidthTransom,
     &TCNMonohullFormCurves::SetHasFullWidthTransom},
};

} // namespace

// Tries dimensions, switches, styles, the angle and the ratios in that order. An unknown name
// gives a text instead of an exception, so a caller has to check the type of what comes back.
TParameterValue TCNMonohullFormCurves::GetParameterValue(const std::string& AName) {
  for (const auto& D : FormCurveDimensions)
    if (AName == D.Name) return (this->*D.Get)();
  for (const auto& S : FormCurveSwitches)
    if (AName == S.Name) return (this->*S.Get)();
  if (AName == "BowStyle") return BowStyleAsString();
  if (AName == "SternStyle") return SternStyleAsString();
  if (AName == "TransomAngle") return FTransomAngle * 180 / FcPi;
  if (double* Field = RatioField(AName)) return *Field;
  return AName + " not found";
}

void TCNMonohullFormCurves::SetParameterValue(const std::string& AName, TParameterValue& AValue) {
  bool Found = false;
  for (const auto& D : FormCurveDimensions)
    if (AName == D.Name && D.Set != nullptr) {
      (this->*D.Set)(FcValueAsDouble(AValue));
      Found = true;
    }
  for (const auto& S : FormCurveSwitches)
    if (AName == S.Name) {
      (this->*S.Set)(FcValueAsBool(AValue));
      Found = true;
    }
  if (!Found) {
    if (AName == "BowStyle") {
      SetBowStyleAsString(FcValueAsText(AValue));
    } else if (AName == "SternStyle") {
      SetSternStyleAsString(FcValueAsText(AValue));
    } else if (AName == "TransomAngle") {
      SetTransomAngle(FcValueAsDouble(AValue) / 180 * FcPi);
    } else if (RatioField(AName) != nullptr) {
      SetRatio(AName, FcValueAsDouble(AValue));
    } else {
      // The message goes back through the caller's own value, the one way this method reports an
      // unknown name.
      AValue = AName + " not found";
    }
  }
  // Rebuilds at once instead of waiting for the next read, so the curves already match when the
  // callback returns. Curve and key point pointers obtained earlier are invalid from here on.
  Rebuild();
}

// --- text formats

void TCNMonohullFormCurves::WriteDataToFile(std::ostream& F) {
  F << "Name=" << Name() << '\n';
  WriteParametersToFile(F, true);
}

void TCNMonohullFormCurves::WriteParametersToFile(std::ostream& F) { WriteParametersToFile(F, false); }

// Lines are read back by position, so an added or moved line must be matched in
// ReadParametersFromFile. The node block carries five more values than the parameter block:
// length, breadth and depth ratios and the two middle body ends. The surface top and deck radius
// ratios are in neither form.
void TCNMonohullFormCurves::WriteParametersToFile(std::ostream& F, bool ANodeBlock) {
  F << "EndOptions=" << MonohullEndOptionsText(FEndOptions) << '\n';
  F << "HasParallelMiddleBody=" << FcBoolText(FHasParallelMiddleBody) << '\n';
  F << "HasFlatOfSide=" << FcBoolText(FHasFlatOfSide) << '\n';
  F << "HasFlatOfBottom=" << FcBoolText(FHasFlatOfBottom) << '\n';
  F << "HasBulb=" << FcBoolText(FHasBulb) << '\n';
  F << "HasFullWidthTransom=" << FcBoolText(FHasFullWidthTransom) << '\n';
  F << "BowStyle=" << BowStyleAsString() << '\n';
  F << "SternStyle=" << SternStyleAsString() << '\n';
  if (ANodeBlock) {
    // The length is rounded to three decimals while ratios get ten, so that a dimension computed
    // from them is not visibly altered by saving.
    FcWriteNumber(F, "Length", FLength, "%0.3f");
    FcWriteNumber(F, "BreadthLengthRatio", FBreadthLengthRatio);
    FcWriteNumber(F, "DepthBreadthRatio", FDepthBreadthRatio);
  }
  FcWriteNumber(F, "StemOverhangGradient", FStemOverhangGradient);
  FcWriteNumber(F, "SternOverhangLengthRatio", FSternOverhangLengthRatio);
  if (ANodeBlock) {
    FcWriteNumber(F, "ParallelMiddleBodyAftRatio", FParallelMiddleBodyAftRatio);
    FcWriteNumber(F, "ParallelMiddleBodyFwdRatio", FParallelMiddleBodyFwdRatio);
  }
  FcWriteNumber(F, "ParallelDeckAftRatio", FParallelDeckAftRatio);
  FcWriteNumber(F, "ParallelDeckForwardRatio", FParallelDeckForwardRatio);
  FcWriteNumber(F, "KeelWidthRatio", FKeelWidthRatio);
  FcWriteNumber(F, "RiseOfFloorRatio", FRiseOfFloorRatio);
  FcWriteNumber(F, "BilgeRadiusRatio", FBilgeRadiusRatio);
  FcWriteNumber(F, "ForeFootRadiusRatio", FForeFootRadiusRatio);
  FcWriteNumber(F, "DesignDraughtRatio", FDesignDraughtRatio);
  FcWriteNumber(F, "BulbTipHeightRatio", FBulbTipHeightRatio);
  FcWriteNumber(F, "BulbLengthRatio", FBulbLengthRatio);
  FcWriteNumber(F, "TransomBreadthRatio", FTransomBreadthRatio);
  FcWriteNumber(F, "TransomImmersionRatio", FTransomImmersionRatio);
  FcWriteNumber(F, "TransomAngle", FTransomAngle);
  FcWriteNumber(F, "KeelAftRatio", FKeelAftRatio);
}

void TCNMonohullFormCurves::ReadDataFromFile(std::istream& F) {
  // The name takes the first line, ahead of the parameters; skipping it would shift all the lines
  // after it.
  SetName(BlockFieldValue(ReadBlockLine(F)));
  ReadParametersFromFile(F, true);
}

void TCNMonohullFormCurves::ReadParametersFromFile(std::istream& F) { ReadParametersFromFile(F, false); }

// Fills the fields without the setters' clamps, so values outside their ranges are accepted as
// stored. A number that fails to convert leaves the values read before it in place and the final
// Change() is not reached. The surface top and deck radius ratios keep what the object held.
void TCNMonohullFormCurves::ReadParametersFromFile(std::istream& F, bool ANodeBlock) {
  FEndOptions = MonohullEndOptionsFromText(ReadBlockLine(F));
  FHasParallelMiddleBody = FcReadBool(F);
  FHasFlatOfSide = FcReadBool(F);
  FHasFlatOfBottom = FcReadBool(F);
  FHasBulb = FcReadBool(F);
  FHasFullWidthTransom = FcReadBool(F);
  SetBowStyleAsString(BlockFieldValue(ReadBlockLine(F)));
  // Setting the stern style may move the keel end to that style's default. This does no harm
  // because the stored keel ratio is the last value read and overwrites it.
  SetSternStyleAsString(BlockFieldValue(ReadBlockLine(F)));
  if (ANodeBlock) {
    FLength = FcReadNumber(F);
    FBreadthLengthRatio = FcReadNumber(F);
    FDepthBreadthRatio = FcReadNumber(F);
  }
  FStemOverhangGradient = FcReadNumber(F);
  FSternOverhangLengthRatio = FcReadNumber(F);
  if (ANodeBlock) {
    FParallelMiddleBodyAftRatio = FcReadNumber(F);
    FParallelMiddleBodyFwdRatio = FcReadNumber(F);
  }
  // The order is that of the lines written by WriteParametersToFile. The transom angle stands
  // among the ratios and is in radians.
  double* const Fields[] = {&FParallelDeckAftRatio, &FParallelDeckForwardRatio, &FKeelWidthRatio,
                            &FRiseOfFloorRatio,     &FBilgeRadiusRatio,         &FForeFootRadiusRatio,
                            &FDesignDraughtRatio,   &FBulbTipHeightRatio,       &FBulbLengthRatio,
                            &FTransomBreadthRatio,  &FTransomImmersionRatio,    &FTransomAngle,
                            &FKeelAftRatio};
  for (double* Field : Fields) *Field = FcReadNumber(F);
  Change();
}

void TCNMonohullFormCurves::LoadFromFile(const std::string& AFileName) {
  std::ifstream F(AFileName, std::ios::binary);
  if (!F) throw EInOutError("Cannot open file \"" + AFileName + "\"");
  // The header has to be the first line and match the class name exactly apart from surrounding
  // blanks. It is checked before anything is read, so a wrong file leaves the object untouched.
  if (Trim(ReadBlockLine(F)) != "[" + std::string(ClassInfo.Name) + "]")
    throw Exception("File does not contain TCNMonohullFormCurves data");
  ReadDataFromFile(F);
}

void TCNMonohullFormCurves::SaveCurvesToFile(const std::string& AFileName) {
  std::ofstream F = CreateBlockFile(AFileName);
  // Taking the list through Curves() brings the geometry up to date first. The blocks follow in
  // slot order, which is also dependency order for curves that refer to earlier ones.
  TCNCurves& List = Curves();
  for (int I = 0; I < List.Count(); ++I) {
    F << "[" << TCNCurve::ClassInfo.Name << "]" << '\n';
    List.GetNode(I)->WriteDataToFile(F);
    F << '\n';
  }
  FinishBlockFile(F, AFileName);
}

// --- geometry

TCNCurves& TCNMonohullFormCurves::Curves() {
  if (!FUpdated) Update();
  return FCurves;
}

// Null for an index out of range and for a point the present options do not produce, such as 6 to
// 11 without a middle body. The object is replaced at the next rebuild, so the pointer must not be
// kept across a change.
const TRPoint* TCNMonohullFormCurves::KeyPoint(int Index) {
  if (!FUpdated) Update();
  if (Index < 0 || Index >= KeyPointCount) return nullptr;
  return FPoints[size_t(Index)].get();
}

TCNCurve* TCNMonohullFormCurves::FormCurve(TFormCurve ACurve) {
  if (!FUpdated) Update();
  // Null when the curve is not built under the present options, for example a forward deck without
  // the fore end.
  return ACurve < FormCurveCount ? FFormCurves[ACurve].get() : nullptr;
}

TMaxMin TCNMonohullFormCurves::Size() {
  if (!FUpdated) Update();
  return FSize;
}

void TCNMonohullFormCurves::DoUpdate() { Rebuild(); }

void TCNMonohullFormCurves::Draw(IGraphics& View) {
  DrawPoints(View);
  DrawCurves(View);
}

void TCNMonohullFormCurves::DrawPoints(IGraphics& View) {
  if (!FUpdated) Update();
  // The drawn points come from the key point list, so corners that lie on no curve appear as
  // handles, while the blend point of the stem, which exists only as a curve point, does not.
  for (const auto& Point : FPoints)
    if (Point) View.EditHandle(*Point, eiSquare);
}

void TCNMonohullFormCurves::DrawCurves(IGraphics& View) {
  if (!FUpdated) Update();
  static const TFormCurve Order[] = {fcMidshipAft,        fcMidshipForward,      fcMidshipCL,      fcMidshipKeel,
                                     fcMidshipFlatOfBottom, fcMidshipFlatOfSide, fcMidshipDeck,    fcStem,
                                     fcForwardFlatOfBottom, fcForwardFlatOfSide, fcForwardDeck,    fcStemTangent,
                                     fcStern,             fcAftDeck,             fcAftFlatOfBottom, fcAftFlatOfSide,
                                     fcTransom};
  for (TFormCurve C : Order)
    if (FFormCurves[C]) FFormCurves[C]->Draw(View);
}

void TCNMonohullFormCurves::ClearGeometry() {
  // The list holds plain pointers to curves owned by FFormCurves, so it is emptied before they are
  // destroyed. FTable points into the same curves and is cleared for the same reason.
  FCurves.Clear();
  // Dependants go first: every curve refers only to curves built before it.
  for (int I = FormCurveCount - 1; I >= 0; --I) FFormCurves[size_t(I)].reset();
  for (auto& Point : FPoints) Point.reset();
  FTable.fill(nullptr);
}

void TCNMonohullFormCurves::Rebuild() {
  // Old curves must go first because the build tests table entries and key points for null to
  // learn which of them exist; a leftover from another style would be taken as present.
  ClearGeometry();
  BuildKeyPoints();
  BuildCurves();
  // The curves join their manager once built: each point that follows another was tied to that
  // very point, as the stored curve files show it.
  for (auto& Curve : FFormCurves)
    if (Curve) {
      Curve->SetManager(&FCurvesManager);
      FCurves.Add(Curve.get());
    }
  FSize = FCurves.Size();
  // Set last, so that a build which throws leaves the object marked as out of date if it was so
  // before.
  FUpdated = true;
}

void TCNMonohullFormCurves::SetPoint(int Index, double X, double Y, double Z) {
  auto Point = std::make_unique<TRPoint>();
  Point->X = X;
  Point->Y = Y;
  Point->Z = Z;
  FPoints[size_t(Index)] = std::move(Point);
}

// Point numbers are fixed: 0 to 5 the aft midship section, 6 to 11 the forward one, 12 to 18 the
// stem and forward deck, 20 to 25 the stern. Slot 19 is left empty here, since the blend point is
// found while the stem is built. Slots that do not apply stay null.
void TCNMonohullFormCurves::BuildKeyPoints() {
  const double L = FLength, B = Breadth(), D = Depth(), T = DesignDraught(), ST = SurfaceTop(), FP = L;
  const double RoF = RiseOfFloor(), KW = KeelWidth(), BR = BilgeRadius();
  const bool PMB = HasParallelMiddleBody();
  auto Midship = [&](int First, double X) {
    SetPoint(First + 0, X, 0, 0);
    SetPoint(First + 1, X, B / 2, RoF);
    SetPoint(First + 2, X, B / 2, ST);
    if (FHasFlatOfSide && FHasFlatOfBottom && HasRiseOfFloor()) {
      // Bilge circle tangent to a sloping floor and the vertical side. The distance from their
      // corner to either contact point is BR * tan((90° - A) / 2). With a half breadth of 10, a
      // rise of 1 and a radius of 2 it is 1.81, giving contact points (8.20, 0.82) on the floor
      // and (10, 2.81) on the side. For a level floor it equals the radius, as in the other
      // branch.
      const double H = HasKeelWidth() ? (B - KW) / 2 : B / 2;
      const double A = std::atan(RoF / H);
      const double Tan = BR * std::tan((FcPi / 2 - A) / 2);
      SetPoint(First + 3, X, B / 2 - Tan * std::cos(A), RoF - Tan * std::sin(A));
      SetPoint(First + 4, X, B / 2, RoF + Tan);
    } else {
      if (FHasFlatOfBottom) SetPoint(First + 3, X, B / 2 - BR, 0);
      if (FHasFlatOfSide) SetPoint(First + 4, X, B / 2, BR);
    }
    if (HasKeelWidth()) SetPoint(First + 5, X, KW / 2, 0);
  };
  Midship(0, ParallelMiddleBodyAft());
  // Without a middle body the forward section has no key points; BuildMidship lets its table
  // entries refer to the aft section instead.
  if (PMB) Midship(6, ParallelMiddleBodyForward());

  if (FEndOptions.Contains(eoForeEnd)) {
    const double Rake = XMax() - FP;
    // Horizontal run of the stem per unit of height, so FP - G * T is where the raked stem line
    // meets the baseline. A rake of 5 over a height of 6 gives 0.833, and with a draught of 6 and
    // the perpendicular at 100 the line reaches the baseline at 95. Equal depth and draught give 0
    // instead of a division by zero.
    const double G = D - T != 0 ? Rake / (D - T) : 0;
    const double Angle = std::atan2(D - T, Rake);
    const double FR = ForefootRadius();
    SetPoint(14, XMax(), 0, ST);
    SetPoint(13, FP, 0, T);
    SetPoint(17, ParallelDeckForward(), B / 2, ST);
    switch (FBowStyle) {
    case bsStraightBow:
    case bsLowBulb: {
      // Length of the tangents of the forefoot circle from the corner of keel and stem. For the
      // same stem and a radius of 4 the angle is 50.2 degrees and E is 1.87: the keel ends at
      // 93.13, and the rounding ends on the stem at X 96.20, Z 1.44.
      const double E = FR * std::tan(Angle / 2);
      SetPoint(12, FP - G * T - E, 0, 0);
      SetPoint(15, FP - G * T + E * std::cos(Angle), 0, E * std::sin(Angle));
      break;
    }
    case bsVerticalBow:
      SetPoint(12, FP - FR, 0, 0);
      SetPoint(15, FP, 0, FR);
      break;
    case bsKnuckledBulb: SetPoint(12, FP - G * T, 0, 0); break;
    case bsSquareBulb:
    case bsFlatTopBulb:
    case bsGooseneckBulb: SetPoint(12, FP, 0, 0); break;
    case bsRoundedBulb: SetPoint(12, FP - G * T / 2, 0, 0); break;
    }
    if (FBowStyle != bsStraightBow && FBowStyle != bsLowBulb && FBowStyle != bsVerticalBow)
      SetPoint(16, FP + BulbLength(), 0, BulbTipHeight());
    // The deck radius point: where a circle of the stem radius at the stem top meets the deck
    // line from the side deck's forward end. Without a flat of side the line starts at the
    // forward midship section's deck corner, or without a middle body at the side deck's end.
    const TRPoint* From = FHasFlatOfSide ? FPoints[17].get() : (FPoints[8] ? FPoints[8].get() : FPoints[17].get());
    const double H = From->X, R = StemRadius(), C = XMax() - R;
    if (H != C) {
      // Fv is the distance from the start of the deck line to a point Q straight ahead of it from
      // which the tangent to the stem circle is equally long. With H = 85, B = 20, R = 4 and XMax
      // = 105, C is 101 and Fv is 10.625, so Q lies at (95.625, 10). H equal to C would divide by
      // zero and is excluded above.
      const double Fv = (R * R - H * H + 2 * H * C - C * C - (B / 2) * (B / 2)) / (2 * (H - C));
      const double Lv = std::sqrt(R * R + Fv * Fv);
      const double S = Lv > 0 ? B / (2 * Lv) : 2;
      // S above 1 has no arcsine; a zero Lv is mapped to 2 so that it fails this test too. For the
      // numbers above, M is 48.9 degrees and the contact point is (103.63, 3.01). A contact point
      // practically on the centreline is not stored, and its absence makes BuildForwardLines run
      // the deck directly to the stem top.
      if (S <= 1 && R != 0) {
        const double M = FcPi - (std::asin(S) + std::atan(Fv / R));
        if (R * std::sin(M) > 1e-3) SetPoint(18, C + R * std::cos(M), R * std::sin(M), ST);
      }
    }
  }

  if (FEndOptions.Contains(eoAftEnd)) {
    const double TI = TransomImmersion();
    SetPoint(24, XMin(), 0, ST);
    SetPoint(20, KeelAft(), 0, 0);
    SetPoint(22, XMin(), TransomBreadth() / 2, ST);
    // The foot of the transom moves forward with the angle: for a depth of 12, a draught of 6 and
    // an immersion of 2 the height is 8, so 45 degrees moves it 8 forward of the aft end. At angle
    // 0 the transom is plumb.
    SetPoint(23, XMin() + (D - T + TI) * std::tan(FTransomAngle), 0, T - TI);
    // One of points 25 and 21 is made, not both, and BuildAft must test the same switch before
    // using either. For a surface top of 14.4 and a transom foot at 4, point 25 stands at 0.6 *
    // 14.4 + 0.4 * 4 = 10.24.
    if (FHasFullWidthTransom)
      SetPoint(25, XMin(), TransomBreadth() / 2, 0.6 * ST + 0.4 * (T - TI));
    else
      SetPoint(21, ParallelDeckAft(), B / 2, ST);
  }
}

TCNNode* TCNMonohullFormCurves::TCurvesManager::FindNode(const std::string& Name) {
  // The node's own curves are searched first, so references between them resolve here before a
  // curve of the same name in the outer manager is considered.
  for (auto& Curve : FOwner.FFormCurves)
    if (Curve && Curve->Name() == Name) return Curve.get();
  return FOwner.Manager() != nullptr ? FOwner.Manager()->FindNode(Name) : nullptr;
}

std::unique_ptr<TCNNodes> TCNMonohullFormCurves::TCurvesManager::GetAllNodes() {
  auto All = std::make_unique<TCNNodeList>();
  for (auto& Curve : FOwner.FFormCurves)
    if (Curve) All->Add(Curve.get());
  return All;
}

void TCNMonohullFormCurves::TCurvesManager::TrackInfo(const TInfoMessage& AInfoMessage,
                                                       std::unique_ptr<TObject> AGraphic) {
  if (FOwner.Manager() != nullptr) {
    FOwner.Manager()->TrackInfo(AInfoMessage, std::move(AGraphic));
    return;
  }
  // As a curve without a manager: nobody collects the message, so it is raised.
  AGraphic.reset();
  throw Exception(AInfoMessage.Caption + " (" + AInfoMessage.ObjectCaption + ")");
}

void TCNMonohullFormCurves::TCurvesManager::ClearInfo(const TObject* AObjectReference) {
  if (FOwner.Manager() != nullptr) FOwner.Manager()->ClearInfo(AObjectReference);
}

// The slot becomes the owner, which keeps alive the curve the factory is still adding points to.
TCNCurve* TCNMonohullFormCurves::Take(TFormCurve ASlot, std::unique_ptr<TCNCurve> ACurve) {
  FFormCurves[ASlot] = std::move(ACurve);
  return FFormCurves[ASlot].get();
}

// The midship comes first because stem, decks and flats start from its points. The forward lines
// come after the stem, whose top, waterline and keel points they follow.
void TCNMonohullFormCurves::BuildCurves() {
  BuildMidship();
  if (FEndOptions.Contains(eoForeEnd)) {
    BuildStem();
    BuildForwardLines();
  }
  if (FEndOptions.Contains(eoAftEnd)) BuildAft();
}

void TCNMonohullFormCurves::BuildMidship() {
  TCNMonohullCurveFactory Factory;
  // Points run from the centreline out and up to the deck edge: centreline, keel edge, floor
  // contact, side contact, deck. The straight ranges cover the floor and the side, leaving the
  // spline between the two contacts to form the bilge. The corner point First + 1 is not part of
  // the curve.
  auto Section = [&](TFormCurve ASlot, int First) {
    Take(ASlot, Factory.CreateCurve(Name() + CurveSuffix(ASlot)));
    Factory.Plane(opYZ);
    FTable[size_t(First)] = Factory.Add(*FPoints[size_t(First)]);
    if (HasKeelWidth()) FTable[size_t(First + 5)] = Factory.Add(*FPoints[size_t(First + 5)], pcrKnuckle);
    if (FHasFlatOfBottom) {
      Factory.Add(rcrStraight);
      FTable[size_t(First + 3)] = Factory.Add(*FPoints[size_t(First + 3)]);
    }
    if (FHasFlatOfSide) {
      FTable[size_t(First + 4)] = Factory.Add(*FPoints[size_t(First + 4)]);
      Factory.Add(rcrStraight);
    }
    FTable[size_t(First + 2)] = Factory.Add(*FPoints[size_t(First + 2)]);
    Factory.SurfaceTangent(rtcX);
    Factory.CurveOptions({coAbsoluteSurfaceTangent});
  };
  auto Line = [&](TFormCurve ASlot, int AFrom, int ATo) {
    // A line needs both ends in the table; with one missing the slot stays empty, which other code
    // reads as a curve that does not exist.
    if (FTable[size_t(AFrom)] == nullptr || FTable[size_t(ATo)] == nullptr) return;
    Take(ASlot, Factory.CreateCurve(Name() + CurveSuffix(ASlot)));
    Factory.Add(FTable[size_t(AFrom)]);
    Factory.Add(FTable[size_t(ATo)]);
  };
  Section(fcMidshipAft, 0);
  if (HasParallelMiddleBody()) {
    Section(fcMidshipForward, 6);
    Line(fcMidshipCL, 0, 6);
    if (HasKeelWidth()) Line(fcMidshipKeel, 5, 11);
    if (FHasFlatOfBottom) Line(fcMidshipFlatOfBottom, 3, 9);
    if (FHasFlatOfSide) Line(fcMidshipFlatOfSide, 4, 10);
    Line(fcMidshipDeck, 2, 8);
  } else {
    // With a single section the forward indices refer to the aft section's points, so the stem and
    // the forward lines can use 6 to 11 without asking whether there is a middle body.
    for (int I = 0; I <= 5; ++I) FTable[size_t(I + 6)] = FTable[size_t(I)];
  }
}

// Finds a stem point above the waterline such that the curve leaving the waterline point has the
// same curvature as the bulb curve arriving there. Returns false, leaving APoint untouched, when
// there is no curvature to match or no finite result; the stem then gets no blend point.
bool TCNMonohullFormCurves::BlendPoint(TMVector& APoint, const TMVector& AFlatTopLast) {
  const TMVector W = FcP(*FPoints[13]), S = FcP(*FPoints[14]), Z = FcV(0, 0, 1), X = FcV(1, 0, 0);
  const double FP = FLength, T = DesignDraught(), BL = BulbLength();
  double Kappa0 = 0;
  auto BezierTo = [&](const TMVector& Q0, bool ALeavingAft) -> bool {
    const double Dist = FcLen(Q0 - W);
    if (Dist <= 0) return false;
    // The first leg leaves upwards from the bulb tip, or aft from the end of a flat top. The last
    // leg arrives vertically at the waterline, in line with the vertical start of the upper curve,
    // so that the tangents match before the curvature is compared.
    const TMVector Q1 = ALeavingAft ? Q0 - FcBlendK * Dist * X : Q0 + FcBlendK * Dist * Z;
    const TMVector Q2 = W - FcBlendK * Dist * Z;
    Kappa0 = FcBezierEndCurvature(Q1, Q2, W);
    return true;
  };
  bool Lower = false;
  switch (FBowStyle) {
  case bsSquareBulb: Lower = BezierTo(FcV(FP + BL, 0, T - BL), false); break;
  case bsRoundedBulb: Lower = BezierTo(FcP(*FPoints[16]), false); break;
  case bsFlatTopBulb: Lower = BezierTo(AFlatTopLast, true); break;
  case bsGooseneckBulb: {
    const TMVector K16 = FcP(*FPoints[16]), M = FcMid(K16, W);
    const double D1 = FcLen(K16 - M), D2 = FcLen(M - W);
    if (D1 <= 0 || D2 <= 0) break;
    // The gooseneck has no single Bézier below the waterline, so the curvature is taken from a
    // spline through the same kind of control points, vertical at both ends, at its last parameter
    // value.
    TBSpline Spline(4);
    for (const TMVector& C : {K16, K16 + (D1 / 3) * Z, M, W - (D2 / 3) * Z, W}) Spline.Add(C.X, C.Y, C.Z);
    const TCurveDerivatives Ds = Spline.Derivatives(Spline.MaxT());
    Kappa0 = FcCurvatureXZ(Ds.Qd, Ds.Qdd);
    Lower = true;
    break;
  }
  default: break;
  }
  // A lower curve of no length or without curvature at the waterline has nothing to match.
  if (!Lower || Kappa0 == 0 || !std::isfinite(Kappa0)) return false;
  double Lambda = 1;
  TMVector Blend;
  bool Found = false;
  for (int Iteration = 0; Iteration <= 100; ++Iteration) {
    const TMVector B1 = W + Lambda * Z;
    const double Phi = std::atan2(S.Z - W.Z - Lambda, S.X - W.X) + FcPi / 2;
    // Solves the triangle of waterline point, first control point and blend point by the cosine
    // rule, with a chord of Lambda / FcBlendK and a first side of Lambda; Sv is the remaining
    // side, running towards the stem top. The upper curve thus has the same proportion of legs to
    // chord as the lower one.
    const double Root = (Lambda / FcBlendK) * (Lambda / FcBlendK) - Lambda * Lambda * std::sin(Phi) * std::sin(Phi);
    const double Sv = Lambda * std::cos(Phi) + std::sqrt(std::max(Root, 0.0));
    const TMVector ToS = S - B1;
    const double ToSLength = FcLen(ToS);
    if (ToSLength <= 0) break;
    const TMVector U = (1 / ToSLength) * ToS;
    Blend = B1 + Sv * U;
    Found = true;
    const TMVector Q2 = B1 + (Sv - Lambda) * U;
    const double Kappa = FcCurvatureXZ(3 * (B1 - W), 6 * (W - 2 * B1 + Q2));
    if (std::fabs(Kappa - Kappa0) < 1e-4) break;
    if (Kappa == 0 || !std::isfinite(Kappa)) break;
    // Enlarging a curve lowers its curvature in proportion, so scaling Lambda by the ratio of the
    // curvatures moves towards the target: twice the wanted curvature doubles Lambda. If the
    // tolerance is not met after 101 passes, the last point is still used.
    Lambda = Lambda * Kappa / Kappa0;
  }
  if (!Found || !std::isfinite(Blend.X) || !std::isfinite(Blend.Z)) return false;
  APoint = Blend;
  return true;
}

void TCNMonohullFormCurves::BuildStem() {
  TCNMonohullCurveFactory Factory;
  Take(fcStem, Factory.CreateCurve(Name() + CurveSuffix(fcStem)));
  auto K = [&](int I) -> const TRPoint& { return *FPoints[size_t(I)]; };
  // Adds a key point to the stem and records the resulting curve point under the same number, so
  // that later curves can follow it.
  auto E = [&](int I, TCNPointConstraintRequest C = pcrNone) { FTable[size_t(I)] = Factory.Add(K(I), C); };
  Factory.Add(FTable[6]);
  const double FP = FLength, T = DesignDraught(), BL = BulbLength();
  auto AddBlend = [&](const TMVector& AFlatTopLast) {
    TMVector Blend;
    // Point 19 lies between the waterline and the stem top, so this has to be called after point
    // 13 and before point 14 is added. Styles without it leave the table entry null, which
    // BuildForwardLines tests.
    if (BlendPoint(Blend, AFlatTopLast)) FTable[19] = Factory.Add(Blend, pcrRelaxedOut);
  };
  switch (FBowStyle) {
  case bsStraightBow:
  // The waterline point 13 is not added for these two styles, as the straight stem passes from the
  // forefoot to the top. Its null table entry later means that no stem tangent curve is built.
  case bsLowBulb:
    Factory.Add(rcrStraight);
    E(12);
    E(15);
    Factory.Add(rcrStraight);
    E(14);
    break;
  case bsVerticalBow:
    if (ForefootRadius() <= 0) {
      E(12, pcrKnuckle);
      E(13, pcrKnuckle);
      E(14);
    } else {
      Factory.Add(rcrStraight);
      E(12);
      E(15);
      Factory.Add(rcrStraight);
      E(13);
      if (StemOverhang() != 0) {
        // Where the line from the stem top touches a circle of half the forefoot radius that is
        // tangent to the vertical stem at the waterline.
        const double R = ForefootRadius() / 2;
        // A is the horizontal distance from the stem top to the circle's centre, Dv the length of
        // the tangent and Ev its angle from the vertical. With the top 5 ahead of and 8.4 above
        // the waterline point at (100, 6) and a radius of 2, A is 3, Dv 8.69 and Ev 32.6 degrees,
        // so the line touches at X 100.32, Z 7.08. A top inside the circle has no tangent and gets
        // no point.
        const double A = std::fabs(K(14).X - K(13).X) - R, Zd = K(14).Z - K(13).Z;
        const double C = std::sqrt(A * A + Zd * Zd);
        const double Dv = std::sqrt(std::max(C * C - R * R, 0.0));
        if (C > 0 && R <= C) {
          const double Ev = std::asin(std::clamp(A / C, -1.0, 1.0)) + std::asin(R / C);
          const double Sign = StemOverhang() >= 0 ? -1 : 1;
          FTable[19] = Factory.Add(FcV(K(14).X + Sign * Dv * std::sin(Ev), 0, K(14).Z - Dv * std::cos(Ev)), pcrRelaxedOut);
        }
      } else {
        // With no overhang the stem above the waterline is a plumb straight line and needs no
        // blend.
        Factory.Add(rcrStraight);
      }
      E(14);
    }
    break;
  case bsKnuckledBulb:
    Factory.Add(rcrStraight);
    E(12);
    E(16, pcrTangentZ);
    E(13, pcrKnuckle);
    E(14);
    break;
  case bsSquareBulb:
    Factory.Add(rcrStraight);
    E(12);
    // The bulb's face is a vertical straight between BL above the baseline and BL below the
    // waterline. For a bulb length of 2 and a draught of 6 that is from Z 2 to Z 4.
    Factory.Add(FP + BL, 0, BL);
    Factory.Add(rcrStraight);
    Factory.Add(FP + BL, 0, T - BL);
    E(13, pcrTangentZ);
    AddBlend({});
    E(14);
    break;
  case bsRoundedBulb:
    Factory.Add(rcrStraight);
    E(12);
    E(16, pcrTangentZ);
    E(13, pcrTangentZ);
    AddBlend({});
    E(14);
    break;
  case bsFlatTopBulb: {
    Factory.Add(rcrStraight);
    E(12);
    E(16, pcrTangentZ);
    // H is half the height from the bulb tip to the waterline and is also used as the horizontal
    // length of the rounding at each end of the flat top. With a tip at 3.6, a waterline at 6 and
    // the perpendicular at 100, H is 1.2: a bulb length of 4 gives a flat from 102.8 to 101.2 at Z
    // 4.8, while a length of 2 has no room and gets one crest point at 101.
    const double Dx = K(16).X - K(13).X, H = (K(13).Z - K(16).Z) / 2;
    TMVector Last;
    if (Dx - 2 * H < 1e-4) {
      Last = FcV(K(13).X + Dx / 2, 0, K(13).Z - H);
      Factory.Add(Last, pcrTangentX);
    } else {
      Factory.Add(K(16).X - H, 0, K(13).Z - H);
      Factory.Add(rcrStraight);
      Last = FcV(K(13).X + H, 0, K(13).Z - H);
      Factory.Add(Last);
    }
    E(13, pcrTangentZ);
    // The end of the flat top is handed on because the curve up to the waterline begins there, not
    // at the bulb tip; the other styles pass a vector that is not read.
    AddBlend(Last);
    E(14);
    break;
  }
  case bsGooseneckBulb:
    Factory.Add(rcrStraight);
    E(12);
    E(16, pcrTangentZ);
    Factory.Add(FcMid(FcP(K(13)), FcP(K(16))));
    E(13, pcrTangentZ);
    AddBlend({});
    E(14);
    break;
  }
}

void TCNMonohullFormCurves::BuildForwardLines() {
  TCNMonohullCurveFactory Factory;
  const TRPoint& K17 = *FPoints[17];
  const TRPoint& K14 = *FPoints[14];
  Take(fcForwardDeck, Factory.CreateCurve(Name() + CurveSuffix(fcForwardDeck)));
  Factory.Add(FTable[8]);
  Factory.Add(rcrStraight);
  FTable[17] = Factory.Add(K17);
  if (FPoints[18]) {
    const TRPoint& K18 = *FPoints[18];
    const double B = Breadth(), R = StemRadius(), C = XMax() - R;
    const double H = FHasFlatOfSide || !FPoints[8] ? K17.X : FPoints[8]->X;
    // Repeats the calculation that placed point 18, with the same choice of starting point, since
    // only the point was stored. A change to one must be made in both places. R is not zero here,
    // because point 18 is not made for a zero radius.
    const double Fv = (R * R - H * H + 2 * H * C - C * C - (B / 2) * (B / 2)) / (2 * (H - C));
    const double M = FcPi - (std::asin(B / (2 * std::sqrt(R * R + Fv * Fv))) + std::atan(Fv / R));
    const TMVector Q1 = FcP(K17) + FcV(Fv, 0, 0);
    // Control points of the deck's rounding. A1 weights the tangent intersection Q1 by two thirds,
    // and A2 lies a third of the way from point 18 back to Q1, so that the deck arrives along the
    // tangent of the stem circle. For the numbers in BuildKeyPoints, A1 is (95.19, 8.84) and A2
    // (100.96, 5.34).
    const TMVector A1 = (1.0 / 3) * FcMid(FcP(K17), FcP(K18)) + (2.0 / 3) * Q1;
    const TMVector A2 = FcP(K18) + (Fv / 3) * FcV(-std::sin(M), std::cos(M), 0);
    Factory.Add(A1);
    Factory.Add(A2);
    FTable[18] = Factory.Add(K18, pcrRelaxedIn);
    Factory.Add(FTable[14], pcrTangentY);

    // The stem tangent: the ribbon from the stem's waterline point to the deck radius point.
    TCNCurve* Tangent = nullptr;
    if (FTable[19] != nullptr && FTable[13] != nullptr) {
      const TMVector E13 = FTable[13]->Position(), E14 = FTable[14]->Position(), E19 = FTable[19]->Position();
      // Height of the blend point as a fraction of the way from the waterline to the stem top. The
      // stem's radius is taken to grow in the same proportion from 0 at the waterline to R at the
      // deck.
      const double Q = E14.Z != E13.Z ? (E19.Z - E13.Z) / (E14.Z - E13.Z) : 0;
      Tangent = Take(fcStemTangent, Factory.CreateCurve(Name() + CurveSuffix(fcStemTangent)));
      if (Q <= 1e-3) {
        Factory.Add(FTable[13]);
        Factory.Add(FTable[18]);
      } else {
        Factory.Add(FTable[13], pcrTangentZ);
        // A point at angle M on a circle of radius R * Q whose foremost point is the blend point.
        // With R = 4, Q = 0.5 and M = 48.9 degrees it lies 0.69 aft of the blend point and 1.51
        // off the centreline.
        Factory.Add(E19.X - R * Q * (1 - std::cos(M)), R * Q * std::sin(M), E19.Z, pcrRelaxedOut);
        Factory.Add(FTable[18]);
      }
    } else if (FTable[13] != nullptr) {
      Tangent = Take(fcStemTangent, Factory.CreateCurve(Name() + CurveSuffix(fcStemTangent)));
      Factory.Add(FTable[13]);
      Factory.Add(FTable[18]);
    }
    if (Tangent != nullptr) Factory.SurfaceTangent(rtcRelaxedXin);
  } else {
    const double U = FcLen(FcP(K17) - FcP(K14)), Delta = K14.X - K17.X;
    if (Delta != 0) {
      // Without a deck radius point the deck runs to the stem top. R is the distance from point 17
      // straight ahead to Q1, chosen so that Q1 is equally far from the stem top. For 20 of length
      // and a half breadth of 10, R is 500 / 40 = 12.5, and the last control point lies 2.5 aft of
      // the top and 3.33 off the centreline.
      const double R = U * U / (2 * Delta);
      const double Tv = std::atan(K17.Y / (Delta - R));
      const TMVector Q1 = FcP(K17) + FcV(R, 0, 0);
      const TMVector A1 = (1.0 / 3) * FcMid(FcP(K17), FcP(K14)) + (2.0 / 3) * Q1;
      const TMVector A2 = FcP(K14) + (R / 3) * FcV(-std::cos(Tv), std::sin(Tv), 0);
      Factory.Add(A1);
      Factory.Add(A2);
    }
    Factory.Add(FTable[14]);
  }
  if (FHasFlatOfBottom && FTable[9] != nullptr && FTable[12] != nullptr) {
    Take(fcForwardFlatOfBottom, Factory.CreateCurve(Name() + CurveSuffix(fcForwardFlatOfBottom)));
    Factory.Add(FTable[9]);
    Factory.Add(FTable[12]);
    Factory.SurfaceTangent(rtcTangentialToCurve);
  }
  // Point 17 was put in the table by the forward deck above, so the flat of side has to be built
  // after it.
  if (FHasFlatOfSide && FTable[10] != nullptr) {
    Take(fcForwardFlatOfSide, Factory.CreateCurve(Name() + CurveSuffix(fcForwardFlatOfSide)));
    Factory.Add(FTable[10]);
    Factory.Add(FTable[17]);
    Factory.SurfaceTangent(rtcTangentialToCurve);
  }
}

void TCNMonohullFormCurves::BuildAft() {
  TCNMonohullCurveFactory Factory;
  auto K = [&](int I) -> const TRPoint& { return *FPoints[size_t(I)]; };
  auto E = [&](int I, TCNPointConstraintRequest C = pcrNone) { FTable[size_t(I)] = Factory.Add(K(I), C); };
  Take(fcStern, Factory.CreateCurve(Name() + CurveSuffix(fcStern)));
  Factory.Add(FTable[0]);
  Factory.Add(rcrStraight);
  switch (FSternStyle) {
  case bsCentreline:
    E(20);
    break;
  case bsSingleSkeg: {
    E(20);
    // The skeg's outline is given in fractions of the keel end and of the transom foot's height.
    // With the keel ending at 6 and the foot at 4 the points are (0.9, 0.8), (0.9, 1.8), (1.8,
    // 2.2) and (1.8, 3.2), which leaves a recess above the skeg's tip.
    const double Kx = K(20).X, Zv = K(23).Z;
    Factory.Add(0.15 * Kx, 0, 0.2 * Zv);
    Factory.Add(0.15 * Kx, 0, 0.45 * Zv);
    Factory.Add(0.3 * Kx, 0, 0.55 * Zv);
    Factory.Add(0.3 * Kx, 0, 0.8 * Zv);
    break;
  }
  case bsSternPost:
    E(20, pcrKnuckle);
    // A plumb post at the keel end, up to 80 percent of the transom foot's height, with knuckles
    // at both ends to keep its corners sharp.
    Factory.Add(K(20).X, 0, 0.8 * K(23).Z, pcrKnuckle);
    break;
  }
  E(23, pcrKnuckle);
  E(24);

  Take(fcAftDeck, Factory.CreateCurve(Name() + CurveSuffix(fcAftDeck)));
  Factory.Add(FTable[2]);
  // With a full-width transom the deck edge keeps its full breadth to the transom, so point 21 was
  // not made and dereferencing it would fail.
  if (!FHasFullWidthTransom) {
    Factory.Add(rcrStraight);
    E(21);
  }
  E(22, pcrKnuckle);
  Factory.Add(FTable[24]);

  Take(fcTransom, Factory.CreateCurve(Name() + CurveSuffix(fcTransom)));
  Factory.SurfaceTangent(rtcKnuckle);
  Factory.Add(FTable[23], pcrTangentY);
  // The side of a full-width transom is straight from point 25 up to the deck corner. This also
  // fills table entry 25, which the aft flat of side uses, so the transom has to be built before
  // it.
  if (FHasFullWidthTransom) {
    E(25);
    Factory.Add(rcrStraight);
  }
  Factory.Add(FTable[22]);

  if (FHasFlatOfBottom && FTable[3] != nullptr) {
    Take(fcAftFlatOfBottom, Factory.CreateCurve(Name() + CurveSuffix(fcAftFlatOfBottom)));
    Factory.Add(FTable[3]);
    Factory.Add(FTable[20]);
    Factory.SurfaceTangent(rtcTangentialToCurve);
  }
  if (FHasFlatOfSide && FTable[4] != nullptr) {
    Take(fcAftFlatOfSide, Factory.CreateCurve(Name() + CurveSuffix(fcAftFlatOfSide)));
    Factory.Add(FTable[4]);
    // The flat of side ends at the transom's side for a full-width transom, else at the aft end of
    // the side deck.
    Factory.Add(FHasFullWidthTransom ? FTable[25] : FTable[21]);
    Factory.SurfaceTangent(rtcTangentialToCurve);
  }
}

} // namespace hulvane
