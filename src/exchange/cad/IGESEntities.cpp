// The entity kinds of the IGES file model: each decodes its parameter lines into a kernel object
// on every read and encodes a kernel object into new parameter lines on every write.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "exchange/cad/IGESFile.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/CircleArc.h"
#include "kernel/Curve.h"
#include "kernel/PolylineAlgorithms.h"

namespace hulvane {

namespace {

using namespace vecmath;

// The knot arrays of the file's curves and surfaces hold at most this many knots.
constexpr long long KnotArraySize = 499;

// Reads three consecutive values as X, Y and Z. Values past the end of the list come back as 0, so
// a truncated point still decodes.
TMVector At3(const std::vector<double>& V, size_t AFirst) {
  return {IGESParameter(V, AFirst), IGESParameter(V, AFirst + 1), IGESParameter(V, AFirst + 2)};
}

// Counterpart of At3: X, Y, Z order here has to match the order in which At3 reads, or points
// change on a write and re-read.
void AddPoint(TIGESEntity& E, const TMVector& P) {
  E.AddFloatParameter(P.X);
  E.AddFloatParameter(P.Y);
  E.AddFloatParameter(P.Z);
}

// Replaces the line by the two joined at their nearest ends; an empty line takes the other.
void JoinInto(TPolyline& ALine, const TPolyline& AOther) {
  // With no points yet there is no end to join to, so the first piece is taken as it is and sets
  // the starting direction.
  if (ALine.Count() == 0) {
    ALine.Assign(AOther);
    return;
  }
  // When the join yields nothing, the line keeps what it had and the other piece adds nothing to
  // it.
  if (std::unique_ptr<TPolyline> Joined = JoinPolylines(ALine, AOther)) ALine.Assign(*Joined);
}

// ACount values of the list from AFirst on (missing ones 0): a knot vector of the file.
std::vector<double> Slice(const std::vector<double>& AValues, size_t AFirst, int ACount) {
  // A negative count is clamped before the conversion to size_t, where it would otherwise become a
  // huge length. The result is then empty.
  std::vector<double> Result(size_t(std::max(ACount, 0)));
  for (size_t I = 0; I < Result.size(); ++I) Result[I] = IGESParameter(AValues, AFirst + I);
  return Result;
}

// PROP3: 1 when every weight is the same (the curve or surface is polynomial).
int PolynomialFlag(const std::vector<double>& AWeights) {
  // The comparison is exact, without a tolerance: 1, 1, 1 gives 1, while 1, 0.7071, 1 gives 0. An
  // empty list never enters the loop, so front() is not called on it and the answer is 1.
  for (double W : AWeights)
    if (W != AWeights.front()) return 0;
  return 1;
}

} // namespace

// Position 0 is the entity type number, so the first real parameter is at 1. The decoders rely on
// a missing value reading as 0 and do no length checks of their own before indexing.
double IGESParameter(const std::vector<double>& AValues, size_t APosition) {
  return APosition < AValues.size() ? AValues[APosition] : 0;
}

// --- TIGESEntity: decoding support

std::string TIGESEntity::ParameterLineSuffix() const {
  // The line number is added to the message only when one is known. A value of 0 or less leaves
  // the text without a suffix.
  return ParameterFileLine > 0 ? ", Line " + std::to_string(ParameterFileLine) : std::string();
}

// Does not return: callers go on after a failed check as if the value had been good, so the throw
// here is what stops the decoding.
void TIGESEntity::ParameterError(const std::string& AText) const {
  throw EIGESFormatError("IGES Format Error (Parameter Section): " + AText + ParameterLineSuffix());
}

// Turns a stored double into a count, and is the gate before sizes and loop limits are taken from
// the file. Callers pass the length of the parameter list as AMax, so that a damaged count cannot
// ask for more items than the list could describe.
int TIGESEntity::CountParameter(const std::vector<double>& AValues, size_t AIndex, const char* AWhat,
                                long long AMax) const {
  const double Value = IGESParameter(AValues, AIndex);
  // The range test is made on the rounded double, before any conversion to int. It is written as a
  // negated comparison so that a NaN fails too. For example 3.4 gives 3, -0.4 rounds to zero and
  // is accepted, and -1 is an error.
  const double Rounded = std::nearbyint(Value);
  if (!(Rounded >= 0) || Rounded > static_cast<double>(AMax))
    ParameterError(std::string(AWhat) + " of entity " + std::to_string(EntityType) + " is " + FloatToStr(Value) +
                   ", outside 0 to " + std::to_string(AMax));
  return static_cast<int>(RoundHalfEven(Value));
}

// Fetches the matrix this entity refers to. On false AMatrix is left untouched, so callers may use
// it only after true. A reference of 0, an entity without a file and a pointer to something other
// than a 124 entity all count as having no transformation, not as errors.
bool TIGESEntity::Transformation(TMMatrix& AMatrix) const {
  if (TransformationMatrix == 0 || FIGESFile == nullptr) return false;
  auto* Matrix = dynamic_cast<TIGESEntity124*>(FIGESFile->GetEntityByPointer(TransformationMatrix));
  if (Matrix == nullptr) return false;
  AMatrix = Matrix->Matrix();
  return true;
}

// --- polyline entities

TIGESPolylineEntity::TIGESPolylineEntity(TIGESFile* AFile)
    : TIGESEntity(AFile), FPolyline(std::make_unique<TPolyline>()) {}

TIGESPolylineEntity::~TIGESPolylineEntity() = default;

// Decodes again on each call and refills the same object. A reference kept from an earlier call
// therefore sees its points replaced by the next read.
const TPolyline& TIGESPolylineEntity::Polyline() {
  UpdatePolyline();
  return *FPolyline;
}

void TIGESPolylineEntity::SetPolyline(const TPolyline& APolyline) {
  FPolyline->Assign(APolyline);
  UpdateParameters();
}

// --- 100 circular arc

TIGESEntity100::TIGESEntity100(TIGESFile* AFile)
    : TIGESPolylineEntity(AFile), FArc(std::make_unique<TArc>()), FCircle(std::make_unique<TCircle>()) {
  EntityType = 100;
}

TIGESEntity100::~TIGESEntity100() = default;

// Rebuilds the three defining points, the kernel arc and circle, and a sampled polyline from the
// parameters. The getters all go through here. The arc lies in a plane of constant Z, so one ZT
// serves all three points, and the matrix is applied only at the end.
void TIGESEntity100::UpdatePolyline() {
  const std::vector<double> V = GetParameters();
  const double ZT = IGESParameter(V, 1);
  FCentrePoint = {IGESParameter(V, 2), IGESParameter(V, 3), ZT};
  FStartPoint = {IGESParameter(V, 4), IGESParameter(V, 5), ZT};
  FEndPoint = {IGESParameter(V, 6), IGESParameter(V, 7), ZT};
  // Counter-clockwise about +Z is clockwise about -Z, the way the kernel's arcs turn.
  const TMArc Arc = ArcFromCentreTwoPointsAndNormal(FStartPoint, FEndPoint, FCentrePoint, {0, 0, -1});
  // The circle takes its centre, normal and radius from the computed arc, so that both kernel
  // objects describe the same geometry.
  FArc = std::make_unique<TArc>(Arc);
  FCircle = std::make_unique<TCircle>(MakeCircle(Arc.Centre, Arc.Normal, Arc.Radius));

  FPolyline->Clear();
  // The radius comes from the start point alone. The end point contributes only its angle, so if
  // it lies at another distance from the centre the last sample falls on the start point's circle.
  const double Radius = std::hypot(FStartPoint.X - FCentrePoint.X, FStartPoint.Y - FCentrePoint.Y);
  const double A0 = std::atan2(FStartPoint.Y - FCentrePoint.Y, FStartPoint.X - FCentrePoint.X);
  // The end angle is raised until it lies past the start, which makes the sweep counter-clockwise.
  // With the start at 90 degrees and the end at 0, the end becomes 360 and the sweep 270. Equal
  // angles gain a full turn, which is how a circle is drawn.
  double A1 = std::atan2(FEndPoint.Y - FCentrePoint.Y, FEndPoint.X - FCentrePoint.X);
  // Both angles lie in (-pi, pi]: at most two turns bring the end past the start.
  while (A1 <= A0) A1 += 2 * std::numbers::pi;
  // One segment per degree of sweep, to the nearest whole number: a quarter turn gives N = 90 and
  // 91 points, a full circle 361 points. The count does not depend on the radius.
  const long long N = RoundHalfEven((A1 - A0) * 180 / std::numbers::pi);
  // A sweep of half a degree or less rounds to 0 segments. It is drawn as a straight piece between
  // the stored points, which also avoids dividing by N = 0 below.
  if (N < 1) {
    FPolyline->Add(FStartPoint);
    FPolyline->Add(FEndPoint);
  } else {
    for (long long K = 0; K <= N; ++K) {
      const double A = A0 + (A1 - A0) * static_cast<double>(K) / static_cast<double>(N);
      FPolyline->Add(FCentrePoint.X + Radius * std::cos(A), FCentrePoint.Y + Radius * std::sin(A), ZT);
    }
  }
  TMMatrix M;
  // The polyline, arc and circle are moved, but the centre, start and end points keep their
  // coordinates as stored. FArc is replaced by the arc that Transform returns, while the other two
  // are changed in place.
  if (Transformation(M)) {
    FPolyline->Transform(M);
    FArc = FArc->Transform(M);
    FCircle->Transform(M);
  }
}

// Writes the single Z first, then X and Y of centre, start and end, the order UpdatePolyline
// reads. Only the centre's Z is stored; the Z of the start and end points is dropped.
void TIGESEntity100::UpdateParameters() {
  ClearParameters();
  AddIntegerParameter(100);
  AddFloatParameter(FCentrePoint.Z);
  AddFloatParameter(FCentrePoint.X);
  AddFloatParameter(FCentrePoint.Y);
  AddFloatParameter(FStartPoint.X);
  AddFloatParameter(FStartPoint.Y);
  AddFloatParameter(FEndPoint.X);
  AddFloatParameter(FEndPoint.Y);
  EndParameters();
}

// Each read builds a new arc and destroys the previous one, so a reference must not be kept across
// another read of this entity. The same holds for Circle.
const TArc& TIGESEntity100::Arc() {
  UpdatePolyline();
  return *FArc;
}

const TCircle& TIGESEntity100::Circle() {
  UpdatePolyline();
  return *FCircle;
}

// The point as the parameters give it, before the entity's transformation. Arc, Circle and
// Polyline return transformed geometry, so the two must not be mixed when a matrix is set.
TMVector TIGESEntity100::CentrePoint() {
  UpdatePolyline();
  return FCentrePoint;
}

TMVector TIGESEntity100::StartPoint() {
  UpdatePolyline();
  return FStartPoint;
}

TMVector TIGESEntity100::EndPoint() {
  UpdatePolyline();
  return FEndPoint;
}

void TIGESEntity100::SetCentrePoint(const TMVector& APoint) {
  FCentrePoint = APoint;
  UpdateParameters();
}

// Only X and Y of the point reach the parameters. On the next read its Z becomes that of the
// centre.
void TIGESEntity100::SetStartPoint(const TMVector& APoint) {
  FStartPoint = APoint;
  UpdateParameters();
}

void TIGESEntity100::SetEndPoint(const TMVector& APoint) {
  FEndPoint = APoint;
  UpdateParameters();
}

// The tolerance is so small that the ends must practically coincide. Ends that are merely close
// stay an arc, even where they look closed.
bool TIGESEntity100::IsCircle() {
  UpdatePolyline();
  return DistanceBetweenPoints(FStartPoint, FEndPoint) < 1e-30;
}

// --- 102 composite curve

TIGESEntity102::TIGESEntity102(TIGESFile* AFile) : TIGESPolylineEntity(AFile) { EntityType = 102; }

// Builds one line from the members in list order, decoding each member as it is reached. Members
// bring their own transformation with them, and the composite's matrix is applied on top once the
// line is complete.
void TIGESEntity102::UpdatePolyline() {
  const std::vector<double> V = GetParameters();
  FPolyline->Clear();
  const int N = CountParameter(V, 1, "the member count", static_cast<long long>(V.size()));
  // Without a file the count is 0, so no pointer can pass the range test and the first member
  // raises the format error.
  const int Entities = IGESFile() ? IGESFile()->Count() : 0;
  for (int I = 0; I < N; ++I) {
    const double Pointer = IGESParameter(V, size_t(2 + I));
    TIGESEntity* Member = nullptr;
    // Each entity takes two directory lines, so pointers run up to twice the entity count: with 5
    // entities, 1 to 10. The test is on doubles, so a huge or NaN value is refused before it is
    // converted to int.
    if (std::nearbyint(Pointer) >= 1 && std::nearbyint(Pointer) <= 2.0 * Entities)
      Member = IGESFile()->GetEntityByPointer(static_cast<int>(RoundHalfEven(Pointer)));
    if (Member == nullptr)
      ParameterError("the composite curve member pointer " + FloatToStr(Pointer) + " names no entity of the " +
                     std::to_string(Entities) + " in the file");
    // Lines are appended point by point, leaving out a point equal to the last one. (0,0)-(1,0)
    // followed by (1,0)-(1,1) gives three points, not four. The direction of the line is kept,
    // whereas the other kinds are joined at their nearest ends.
    if (auto* Line = dynamic_cast<TIGESEntity110*>(Member)) {
      TRPoint First(Line->Point1()), Second(Line->Point2());
      if (FPolyline->Count() == 0 || !SamePoint(*FPolyline->Last(), First)) FPolyline->AddPoint(&First);
      if (!SamePoint(*FPolyline->Last(), Second)) FPolyline->AddPoint(&Second);
    } else if (auto* Points = dynamic_cast<TIGESPolylineEntity*>(Member);
               Points != nullptr && (Member->EntityType == 106 || Member->EntityType == 100)) {
      JoinInto(*FPolyline, Points->Polyline());
    } else if (auto* Curve = dynamic_cast<TIGESEntity126*>(Member)) {
      // The curve is added as its sampled line, not as its control points. A curve that yields no
      // line is passed over.
      const std::unique_ptr<TPolyline> Result = Curve->BSpline().ResultLine();
      if (Result) JoinInto(*FPolyline, *Result);
    } else {
      // Nested composites also end here, because only types 100 and 106 are accepted among the
      // polyline kinds. A composite that names itself therefore raises this error instead of
      // recursing without end.
      throw EIGESFormatError("Entity " + std::to_string(Member->EntityType) +
                             " not supported in Composite Curve Entity");
    }
  }
  TMMatrix M;
  if (Transformation(M)) FPolyline->Transform(M);
}

// --- 106 copious data

TIGESEntity106::TIGESEntity106(TIGESFile* AFile) : TIGESPolylineEntity(AFile) {
  EntityType = 106;
  FormNumber = 12;
}

void TIGESEntity106::UpdatePolyline() {
  const std::vector<double> V = GetParameters();
  const double IP = IGESParameter(V, 1);
  const int N = CountParameter(V, 2, "the point count", static_cast<long long>(V.size()));
  // With IP = 1 the list holds one common Z at position 3 and X, Y pairs from position 4. Point I
  // = 2 is thus read from positions 8 and 9.
  if (IP == 1) {
    FPolyline->Clear();
    const double ZT = IGESParameter(V, 3);
    for (int I = 0; I < N; ++I)
      FPolyline->Add(IGESParameter(V, size_t(4 + 2 * I)), IGESParameter(V, size_t(5 + 2 * I)), ZT);
  } else if (IP == 2 || IP == 3) {
    FPolyline->Clear();
    // With IP = 3 six values belong to each point and only the first three are used, so the stride
    // has to step over the rest: point I = 1 starts at 9, against 6 for IP = 2.
    const size_t Stride = IP == 2 ? 3 : 6;
    for (int I = 0; I < N; ++I) FPolyline->Add(At3(V, 3 + Stride * size_t(I)));
  }
  TMMatrix M;
  if (Transformation(M)) FPolyline->Transform(M);
}

// Writes full X, Y, Z triples whatever layout the entity was read with. The form number is set
// back to 12 and IP to 2 together, because both describe that layout.
void TIGESEntity106::UpdateParameters() {
  FormNumber = 12;
  ClearParameters();
  AddIntegerParameter(106);
  AddIntegerParameter(2);
  AddIntegerParameter(FPolyline->Count());
  for (int I = 0; I < FPolyline->Count(); ++I) AddPoint(*this, Vec(*FPolyline->GetPoint(I)));
  EndParameters();
}

// --- 108 plane

TIGESEntity108::TIGESEntity108(TIGESFile* AFile) : TIGESEntity(AFile) {
  EntityType = 108;
  // Gives a new entity a complete parameter list at once, so that Plane can decode it before any
  // other plane is set.
  SetPlane({{0, 0, 1}, 0});
}

TMPlane TIGESEntity108::Plane() {
  const std::vector<double> V = GetParameters();
  return {At3(V, 1), IGESParameter(V, 4)};
}

// Plane reads back only the normal and the offset. The values after them complete the entity's
// list and are constant here.
void TIGESEntity108::SetPlane(const TMPlane& APlane) {
  ClearParameters();
  AddIntegerParameter(108);
  AddPoint(*this, APlane.Normal);
  AddFloatParameter(APlane.Offset);
  AddIntegerParameter(0);
  AddPoint(*this, {0, 0, 0});
  AddFloatParameter(0);
  EndParameters();
}

// --- 110 line

TIGESEntity110::TIGESEntity110(TIGESFile* AFile) : TIGESEntity(AFile) {
  EntityType = 110;
  // The getters decode the parameter list first, so the list has to exist before the first read.
  Encode();
}

// Decodes both ends and applies the matrix to them, so Point1 and Point2 return transformed
// coordinates, unlike the defining points of the arc entity.
void TIGESEntity110::Update() {
  const std::vector<double> V = GetParameters();
  FPoint1 = At3(V, 1);
  FPoint2 = At3(V, 4);
  TMMatrix M;
  if (Transformation(M)) {
    FPoint1 = TransformPoint(M, FPoint1);
    FPoint2 = TransformPoint(M, FPoint2);
  }
}

void TIGESEntity110::Encode() {
  ClearParameters();
  AddIntegerParameter(110);
  AddPoint(*this, FPoint1);
  AddPoint(*this, FPoint2);
  EndParameters();
}

TMVector TIGESEntity110::Point1() {
  Update();
  return FPoint1;
}

TMVector TIGESEntity110::Point2() {
  Update();
  return FPoint2;
}

void TIGESEntity110::SetPoint1(const TMVector& APoint) {
  FPoint1 = APoint;
  Encode();
}

void TIGESEntity110::SetPoint2(const TMVector& APoint) {
  FPoint2 = APoint;
  Encode();
}

// --- 124 transformation matrix

TIGESEntity124::TIGESEntity124(TIGESFile* AFile) : TIGESEntity(AFile) {
  EntityType = 124;
  SetMatrix(IdentityMatrix);
}

TMMatrix TIGESEntity124::Matrix() {
  const std::vector<double> V = GetParameters();
  // The list stores 12 of the matrix elements. Starting from the identity supplies the others,
  // which the file does not carry.
  TMMatrix M = IdentityMatrix;
  for (size_t K = 0; K < 12; ++K) M[K] = IGESParameter(V, K + 1);
  return M;
}

void TIGESEntity124::SetMatrix(const TMMatrix& AMatrix) {
  ClearParameters();
  AddIntegerParameter(124);
  for (size_t K = 0; K < 12; ++K) AddFloatParameter(AMatrix[K]);
  EndParameters();
}

// --- 126 rational B-spline curve

// Where the parts of the parameter list start (positions from the type number at 0).
struct TIGESEntity126::TLayout {
  // K is the last control point index and M the degree, so there are K + 1 points and K + M + 2
  // knots (points plus order). Knots start at 7, after the type number, K, M and four flags.
  int K = 0, M = 0;
  size_t Knots = 7, Weights = 0, Points = 0, Range = 0;
  std::vector<double> Values;
  int PointCount() const { return K + 1; }
  int KnotCount() const { return K + M + 2; }
};

TIGESEntity126::TLayout TIGESEntity126::Layout() const {
  TLayout L;
  L.Values = GetParameters();
  // Every control point takes values of the list: a count beyond its length is no count.
  const long long Limit = static_cast<long long>(L.Values.size());
  L.K = CountParameter(L.Values, 1, "the last control point index", Limit);
  L.M = CountParameter(L.Values, 2, "the degree", Limit);
  // Each part starts where the one before it ends, so this order of lines matters. For K = 3 and M
  // = 3 there are 8 knots and 4 points: weights start at 15, points at 19 and the parameter range
  // at 31.
  L.Weights = L.Knots + size_t(L.KnotCount());
  L.Points = L.Weights + size_t(L.PointCount());
  L.Range = L.Points + 3 * size_t(L.PointCount());
  return L;
}

TIGESEntity126::TIGESEntity126(TIGESFile* AFile) : TIGESEntity(AFile), FBSpline(std::make_unique<TBSpline>(4)) {
  EntityType = 126;
}

TIGESEntity126::~TIGESEntity126() = default;

// Builds the kernel curve aside and puts it in place only when complete, so a format error leaves
// the former curve standing. Knots equal to the kernel's own open vector give an open curve;
// others are kept as a custom vector with the file's range.
void TIGESEntity126::UpdateCurve() {
  const TLayout L = Layout();
  if (L.KnotCount() > KnotArraySize) {
    char Text[128];
    std::snprintf(Text, sizeof Text, "TIGESEntity126.UpdateCurve - Unable to support a BSpline with %d points",
                  L.PointCount());
    throw EIGESFormatError(Text);
  }
  // The kernel works with the order, which is the degree plus one.
  auto Curve = std::make_unique<TBSpline>(L.M + 1);
  for (int I = 0; I < L.PointCount(); ++I)
    Curve->Add(At3(L.Values, L.Points + 3 * size_t(I)))->R = IGESParameter(L.Values, L.Weights + size_t(I));
  const std::vector<double> FileKnots = Slice(L.Values, L.Knots, L.KnotCount());
  const double V0 = IGESParameter(L.Values, L.Range), V1 = IGESParameter(L.Values, L.Range + 1);
  std::vector<double> Open;
  BuildKnotVector(ktOpen, L.PointCount(), L.M + 1, Open);
  // Exact comparison with the vector the kernel would compute itself. Open knots on a different
  // scale or spacing do not match and are kept as custom ones.
  const bool SameKnots = std::equal(FileKnots.begin(), FileKnots.end(), Open.begin());
  // Equal knots are not enough: the range must also span the whole curve, from knot M to knot K +
  // 1. For 4 points of degree 3 these are knots 3 and 4. A trimmed range takes the custom branch,
  // which can hold it.
  if (SameKnots && IGESParameter(Open, size_t(L.M)) == V0 && IGESParameter(Open, size_t(L.PointCount())) == V1) {
    Curve->SetKnotType(ktOpen);
    Curve->CalcKnot();
  } else {
    Curve->SetKnotType(ktCustom);
    Curve->SetKnots(FileKnots);
    Curve->SetMinT(V0);
    Curve->SetMaxT(V1);
  }
  FBSpline = std::move(Curve);
  TMMatrix M;
  if (Transformation(M)) FBSpline->Transform(M);
}

void TIGESEntity126::Decode() { UpdateCurve(); }

// UpdateCurve replaces the curve object, so a reference from an earlier call is no longer valid
// after this one.
const TBSpline& TIGESEntity126::BSpline() {
  UpdateCurve();
  return *FBSpline;
}

// Tests the stored values without building a curve. Callers can ask this first and fall back on
// AsPolyline, since BSpline raises an error for too many knots.
bool TIGESEntity126::CanMakeBSpline() {
  const TLayout L = Layout();
  if (L.KnotCount() >= KnotArraySize) return false;
  return IsValidKnotVector(L.PointCount(), L.M + 1, Slice(L.Values, L.Knots, L.KnotCount()),
                           IGESParameter(L.Values, L.Range), IGESParameter(L.Values, L.Range + 1));
}

// Returns the control polygon, not points on the curve. Weights and knots are ignored, so it works
// where the knots are unusable.
std::unique_ptr<TPolyline> TIGESEntity126::AsPolyline() {
  const TLayout L = Layout();
  auto Line = std::make_unique<TPolyline>();
  for (int I = 0; I < L.PointCount(); ++I) Line->Add(At3(L.Values, L.Points + 3 * size_t(I)));
  TMMatrix M;
  if (Transformation(M)) Line->Transform(M);
  return Line;
}

void TIGESEntity126::SetBSpline(const TBSpline& ABSpline) {
  FBSpline->Assign(ABSpline);
  UpdateParameters();
}

void TIGESEntity126::UpdateParameters() {
  TBSpline& C = *FBSpline;
  // The knots have to be computed before they are read below, as points or order may have changed
  // since the last calculation.
  C.CalcKnot();
  const int N = C.Count(), Order = C.Order();
  std::vector<double> Weights;
  for (int I = 0; I < N; ++I) Weights.push_back(C.GetPoint(I)->R);
  ClearParameters();
  AddIntegerParameter(126);
  AddIntegerParameter(N - 1);
  AddIntegerParameter(Order - 1);
  // These four flags fill positions 3 to 6, which keeps the knots at position 7. Layout does not
  // read them: decoding recognises the knot type from the knots themselves.
  AddIntegerParameter(0);
  AddIntegerParameter(0);
  AddIntegerParameter(N == 0 ? 1 : PolynomialFlag(Weights));
  AddIntegerParameter(C.KnotType() == ktPeriodic ? 1 : 0);
  for (int I = 0; I < N + Order; ++I) AddFloatParameter(C.Knot(I));
  for (double W : Weights) AddFloatParameter(W);
  for (int I = 0; I < N; ++I) AddPoint(*this, Vec(*C.GetPoint(I)));
  // A custom curve's own range: the kernel samples it a hair inside, which is no part of it.
  if (C.KnotType() == ktCustom && N >= Order && Order >= 1) {
    // The range is clipped to the span the knots cover. With order 4 the span starts at knot 3: if
    // that is 0, a custom minimum of 0.2 is written as 0.2, and one of -1 as 0.
    AddFloatParameter(std::max(C.Knot(Order - 1), C.CustomMinT()));
    AddFloatParameter(std::min(C.CustomMaxT(), C.Knot(N)));
  } else {
    // With fewer points than the order there is no span to evaluate, so a range of 0 to 0 is
    // written without asking the curve.
    AddFloatParameter(N >= Order ? C.MinT() : 0);
    AddFloatParameter(N >= Order ? C.MaxT() : 0);
  }
  AddPoint(*this, {1, 0, 0});
  EndParameters();
}

// --- 128 rational B-spline surface

struct TIGESEntity128::TLayout {
  // K1 and M1 are the last point index and the degree in U, K2 and M2 those in V. The U knots
  // start at 10, after the type number, these four values and five flags.
  int K1 = 0, K2 = 0, M1 = 0, M2 = 0;
  size_t KnotsU = 10, KnotsV = 0, Weights = 0, Points = 0, Range = 0;
  std::vector<double> Values;
  int NumU() const { return K1 + 1; }
  int NumV() const { return K2 + 1; }
  int KnotCountU() const { return K1 + M1 + 2; }
  int KnotCountV() const { return K2 + M2 + 2; }
  size_t PointCount() const { return size_t(NumU()) * size_t(NumV()); }
};

TIGESEntity128::TLayout TIGESEntity128::Layout() const {
  TLayout L;
  L.Values = GetParameters();
  const long long Limit = static_cast<long long>(L.Values.size());
  L.K1 = CountParameter(L.Values, 1, "the last control point index in U", Limit);
  L.K2 = CountParameter(L.Values, 2, "the last control point index in V", Limit);
  L.M1 = CountParameter(L.Values, 3, "the degree in U", Limit);
  L.M2 = CountParameter(L.Values, 4, "the degree in V", Limit);
  // Each index may pass its own check while the product does not: with 100 parameters, indexes of
  // 50 and 50 ask for 51 x 51 = 2601 points. Refusing it here comes before any net of that size is
  // allocated.
  if (static_cast<long long>(L.PointCount()) > Limit)
    ParameterError("the control net of " + std::to_string(L.NumU()) + " x " + std::to_string(L.NumV()) +
                   " points of entity 128 passes its " + std::to_string(Limit) + " parameters");
  // For 4 x 4 points of degree 3 both ways, with 8 knots each way: V knots start at 18, weights at
  // 26, points at 42 and the ranges at 90.
  L.KnotsV = L.KnotsU + size_t(L.KnotCountU());
  L.Weights = L.KnotsV + size_t(L.KnotCountV());
  L.Points = L.Weights + L.PointCount();
  // The ranges follow the three coordinates of every control point.
  L.Range = L.Points + 3 * L.PointCount();
  return L;
}

// The control points, U fastest, with their weights in R.
void TIGESEntity128::ReadNet(const TLayout& L, TMesh& AMesh) {
  // The mesh must already have NumU x NumV points. With NumU = 4, point I = 2, J = 1 has K = 6, so
  // its weight is at Weights + 6 and its coordinates start at Points + 18.
  for (int J = 0; J < L.NumV(); ++J)
    for (int I = 0; I < L.NumU(); ++I) {
      const size_t K = size_t(J) * size_t(L.NumU()) + size_t(I);
      TRPoint* P = AMesh.GetPoint(I, J);
      P->Assign(At3(L.Values, L.Points + 3 * K));
      P->R = IGESParameter(L.Values, L.Weights + K);
    }
}

TIGESEntity128::TIGESEntity128(TIGESFile* AFile)
    : TIGESEntity(AFile), FBSurface(std::make_unique<TBSplineSurface>(4, 4)) {
  EntityType = 128;
}

TIGESEntity128::~TIGESEntity128() = default;

void TIGESEntity128::UpdateCurve() {
  const TLayout L = Layout();
  if (L.KnotCountU() > KnotArraySize || L.KnotCountV() > KnotArraySize) {
    char Text[160];
    std::snprintf(Text, sizeof Text,
                  "TIGESEntity128.UpdateCurve - Unable to support a BSpline Surface with [%d,%d] points", L.NumU(),
                  L.NumV());
    throw EIGESFormatError(Text);
  }
  auto Surface = std::make_unique<TBSplineSurface>(L.NumU(), L.NumV());
  Surface->SetOrderU(L.M1 + 1);
  Surface->SetOrderV(L.M2 + 1);
  ReadNet(L, *Surface);
  const std::vector<double> FileU = Slice(L.Values, L.KnotsU, L.KnotCountU());
  const std::vector<double> FileV = Slice(L.Values, L.KnotsV, L.KnotCountV());
  const double U0 = IGESParameter(L.Values, L.Range), U1 = IGESParameter(L.Values, L.Range + 1);
  const double V0 = IGESParameter(L.Values, L.Range + 2), V1 = IGESParameter(L.Values, L.Range + 3);
  // The surface first computes its own open knots, only to have something to compare the file's
  // with. Both directions and both ranges must match exactly for it to stay open.
  Surface->SetKnotType(ktOpen);
  Surface->CalcKnots();
  const bool Open = std::equal(FileU.begin(), FileU.end(), Surface->KnotsU().begin()) &&
                    std::equal(FileV.begin(), FileV.end(), Surface->KnotsV().begin()) && Surface->MinU() == U0 &&
                    Surface->MaxU() == U1 && Surface->MinV() == V0 && Surface->MaxV() == V1;
  if (!Open) {
    // The type is shared by U and V, so a mismatch in one direction makes both use the file's
    // knots.
    Surface->SetKnotType(ktCustom);
    Surface->SetKnotsU(FileU);
    Surface->SetKnotsV(FileV);
    Surface->SetCustomRangeU(U0, U1);
    Surface->SetCustomRangeV(V0, V1);
    // When the custom range comes out empty or reversed in either direction, the surface falls
    // back to the non-uniform type. The negated comparison catches NaN limits as well.
    if (!(Surface->MinU() < Surface->MaxU()) || !(Surface->MinV() < Surface->MaxV()))
      Surface->SetKnotType(ktNonUniform);
  }
  FBSurface = std::move(Surface);
  TMMatrix M;
  if (Transformation(M)) FBSurface->Transform(M);
}

void TIGESEntity128::Decode() { UpdateCurve(); }

const TBSplineSurface& TIGESEntity128::BSurface() {
  UpdateCurve();
  return *FBSurface;
}

// A surface of degree 1 in both directions is declined even when its knots are good, which leaves
// AsMesh as the way to read it.
bool TIGESEntity128::CanMakeBSpline() {
  const TLayout L = Layout();
  if (L.KnotCountU() >= KnotArraySize || L.KnotCountV() >= KnotArraySize) return false;
  if (L.M1 == 1 && L.M2 == 1) return false;
  // Knots that no surface can be evaluated over are kept as the control net, as for curves.
  return IsValidKnotVector(L.NumU(), L.M1 + 1, Slice(L.Values, L.KnotsU, L.KnotCountU()),
                           IGESParameter(L.Values, L.Range), IGESParameter(L.Values, L.Range + 1)) &&
         IsValidKnotVector(L.NumV(), L.M2 + 1, Slice(L.Values, L.KnotsV, L.KnotCountV()),
                           IGESParameter(L.Values, L.Range + 2), IGESParameter(L.Values, L.Range + 3));
}

std::unique_ptr<TMesh> TIGESEntity128::AsMesh() {
  const TLayout L = Layout();
  auto Mesh = std::make_unique<TMesh>(L.NumU(), L.NumV());
  ReadNet(L, *Mesh);
  return Mesh;
}

void TIGESEntity128::SetBSurface(const TBSplineSurface& ASurface) {
  FBSurface->Assign(ASurface);
  UpdateParameters();
}

void TIGESEntity128::UpdateParameters() {
  TBSplineSurface& S = *FBSurface;
  S.CalcKnots();
  const int NU = S.NumU(), NV = S.NumV(), OU = S.OrderU(), OV = S.OrderV();
  std::vector<double> Weights;
  // Weights are gathered with U fastest, the same order as the points further down and as ReadNet
  // expects. Changing one loop alone would attach weights to the wrong points.
  for (int J = 0; J < NV; ++J)
    for (int I = 0; I < NU; ++I) Weights.push_back(S.PointAt(I, J).R);
  ClearParameters();
  AddIntegerParameter(128);
  AddIntegerParameter(NU - 1);
  AddIntegerParameter(NV - 1);
  AddIntegerParameter(OU - 1);
  AddIntegerParameter(OV - 1);
  AddIntegerParameter(0);
  AddIntegerParameter(0);
  AddIntegerParameter(Weights.empty() ? 1 : PolynomialFlag(Weights));
  AddIntegerParameter(0);
  AddIntegerParameter(0);
  // Points plus order in each direction, which equals the K + M + 2 knots that Layout counts. Any
  // other number would shift everything that follows.
  for (int I = 0; I < NU + OU; ++I) AddFloatParameter(S.KnotU(I));
  for (int I = 0; I < NV + OV; ++I) AddFloatParameter(S.KnotV(I));
  for (double W : Weights) AddFloatParameter(W);
  for (int J = 0; J < NV; ++J)
    for (int I = 0; I < NU; ++I) AddPoint(*this, S.VectorAt(I, J));
  AddFloatParameter(S.MinU());
  AddFloatParameter(S.MaxU());
  AddFloatParameter(S.MinV());
  AddFloatParameter(S.MaxV());
  EndParameters();
}

} // namespace hulvane
