/*
 * Converts between a few editable points and the circle and arc records, and samples those records
 * into line strips, boxes and polylines. The points hold the shape: Circle() and Arc() work the
 * record out again on each call, so a point changed through its pointer shows in the next draw,
 * size or save. SetCircle and SetArc go the other way and place the points from a record. Drawing,
 * Size and Polyline share the same samplers and so agree with each other. SaveToFile writes a
 * class tag line that ReadDataFromFile does not consume, so its caller must have read past it.
 */
#include "kernel/CircleArc.h"
#include "foundation/VectorArithmetic.h"

#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

constexpr int StripSegments = 100;

// Theta is in radians and turns from U towards V: 0 gives C + R U and a quarter turn gives C + R
// V. The result lies at distance R from C as long as U and V are perpendicular unit vectors, which
// is not tested here.
TMVector OnCircle(const TMVector& C, double R, const TMVector& U, const TMVector& V, double Theta) {
  const double c = R * std::cos(Theta), s = R * std::sin(Theta);
  return {C.X + c * U.X + s * V.X, C.Y + c * U.Y + s * V.Y, C.Z + c * U.Z + s * V.Z};
}

std::vector<TMVector> CircleSamples(const TMCircle& Circle) {
  std::vector<TMVector> Result;
  // i = 50 gives half a turn and i = 100 comes back to the first point, which closes the strip.
  // The divisor 50 is half of StripSegments, so the two must change together.
  for (int i = 0; i <= StripSegments; ++i)
    Result.push_back(OnCircle(Circle.Centre, Circle.Radius, Circle.U, Circle.V, i * M_PI / 50));
  return Result;
}

std::vector<TMVector> ArcSamples(const TMArc& Arc) {
  std::vector<TMVector> Result;
  for (int i = 0; i <= StripSegments; ++i)
    Result.push_back(OnCircle(Arc.Centre, Arc.Radius, Arc.U, Arc.V, i * Arc.EndAngle / StripSegments));
  return Result;
}

// A vanishing axis would flatten the samples onto a line or a point; DrawArc and both Polyline
// methods use this test to leave such a shape out.
bool HasAxes(const TMVector& U, const TMVector& V) { return VectorLength(U) > 1e-4 && VectorLength(V) > 1e-4; }

void Strip(const std::vector<TMVector>& Points, IGraphics& View) {
  // front() needs at least one point; both samplers return 101.
  View.LineStart(Points.front());
  for (size_t i = 1; i < Points.size(); ++i) View.LineNext(Points[i]);
  View.LineFinish();
}

// The samples are corners of a polygon inscribed in the curve, so for a full circle the box can
// fall short of the true extent by up to R (1 - cos(π/100)), about 0.0005 R.
TMaxMin Box(const std::vector<TMVector>& Points) {
  TMaxMin B;
  ClearMaxMin(B);
  for (const auto& P : Points) UpdateMaxMin(P, B);
  return B;
}

std::unique_ptr<TPolyline> LineOf(const std::vector<TMVector>& Points) {
  auto Line = std::make_unique<TPolyline>();
  for (const auto& P : Points) Line->Add(P);
  return Line;
}

void SetXYZ(TRPoint& P, const TMVector& V) { P.XYZ(V.X, V.Y, V.Z); }

using vecmath::Vec;

std::string VectorText(const TRPoint& P) { return Format("(%g,%g,%g)", P.X, P.Y, P.Z); }
std::string VectorText(const TMVector& V) { return Format("(%g,%g,%g)", V.X, V.Y, V.Z); }

// The three numbers between "(" and the following ")", split at the first and second comma.
TMVector ParseVector(const std::string& Line) {
  // "Centre=(1,2.5,-3)" leaves Inner as "1,2.5,-3" with C1 = 1 and C2 = 5, which splits into "1",
  // "2.5" and "-3". The key before the bracket is ignored.
  const size_t Open = Line.find('(');
  std::string Inner = Open == std::string::npos ? std::string() : Line.substr(Open + 1);
  // Without a ")" find returns npos and the rest of the line is kept.
  Inner = Inner.substr(0, Inner.find(')'));
  const size_t C1 = Inner.find(',');
  const size_t C2 = C1 == std::string::npos ? std::string::npos : Inner.find(',', C1 + 1);
  const std::string X = Inner.substr(0, C1);
  const std::string Y = C1 == std::string::npos ? std::string() : Inner.substr(C1 + 1, C2 == std::string::npos ? std::string::npos : C2 - C1 - 1);
  const std::string Z = C2 == std::string::npos ? std::string() : Inner.substr(C2 + 1);
  return {TextToFloat(X), TextToFloat(Y), TextToFloat(Z)};
}

template <typename T>
void SaveBlock(const T& Object, const char* ClassName, const std::string& FileName) {
  // Binary mode keeps the line ends as a bare "\n" on Windows too.
  std::ofstream F(FileName, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!F) throw Exception(Format("Cannot create file \"%s\"", FileName));
  F << '[' << ClassName << "]\n";
  Object.WriteDataToFile(F);
  // Flushing first makes a failure of the buffered output, such as a full disk, visible to the
  // test below.
  F.flush();
  if (!F) throw Exception(Format("Cannot write file \"%s\"", FileName));
}

} // namespace

void DrawCircle(const TMCircle& Circle, IGraphics& View) { Strip(CircleSamples(Circle), View); }

void DrawArc(const TMArc& Arc, IGraphics& View) {
  if (HasAxes(Arc.U, Arc.V)) Strip(ArcSamples(Arc), View);
}

// ---------------------------------------------------------------------------------------------
// TCircle

TCircle::TCircle() {
  // The other methods dereference the five points without a test, so they must exist before
  // anything else runs; the other constructors delegate here for that reason.
  for (auto& P : FPoints) P = std::make_unique<TRPoint>();
}

TCircle::TCircle(const TMCircle& ACircle) : TCircle() { SetCircle(ACircle); }

TCircle::TCircle(const TMVector& P1, const TMVector& P2, const TMVector& P3) : TCircle() {
  SetCircle(CircleThroughThreePoints(P1, P2, P3));
}

void TCircle::Assign(const TCircle& ACircle) {
  for (int i = 0; i < 5; ++i) FPoints[size_t(i)]->Assign(*ACircle.FPoints[size_t(i)]);
}

// Both axes are negated, so the turn from point 1 to point 2 keeps the sense of the turn from U to
// V. With the centre at the origin, radius 2 and U along +X, point 1 lands at (-2,0,0) and point 3
// at (2,0,0).
void TCircle::Assign(const TArc& AArc) {
  const TMArc A = AArc.Arc();
  auto At = [&](double s, const TMVector& Axis) {
    return TMVector{A.Centre.X + s * A.Radius * Axis.X, A.Centre.Y + s * A.Radius * Axis.Y,
                    A.Centre.Z + s * A.Radius * Axis.Z};
  };
  SetXYZ(*FPoints[0], A.Centre);
  SetXYZ(*FPoints[1], At(-1, A.U));
  SetXYZ(*FPoints[2], At(-1, A.V));
  SetXYZ(*FPoints[3], At(1, A.U));
  SetXYZ(*FPoints[4], At(1, A.V));
}

std::unique_ptr<TCircle> TCircle::Copy() const {
  auto Result = std::make_unique<TCircle>();
  Result->Assign(*this);
  return Result;
}

// The points are transformed one by one, so an uneven scaling can leave them off a common circle;
// Circle() then fits one to points 0, 1 and 2.
void TCircle::Transform(const TMMatrix& AMatrix) {
  for (auto& P : FPoints) P->Transform(AMatrix);
}

void TCircle::Transform(const TTransformationFunction& AFunction) {
  for (auto& P : FPoints) P->Transform(AFunction);
}

TMCircle TCircle::Circle() const {
  return CircleFromCentreAndTwoPoints(Vec(*FPoints[2]), Vec(*FPoints[1]), Vec(*FPoints[0]));
}

// Centre (1,0,0), radius 2, U along +X and V along +Y give points 1 to 4 at (3,0,0), (1,2,0),
// (-1,0,0) and (1,-2,0).
void TCircle::SetCircle(const TMCircle& ACircle) {
  const TMVector& C = ACircle.Centre;
  const double R = ACircle.Radius;
  SetXYZ(*FPoints[0], C);
  SetXYZ(*FPoints[1], {C.X + R * ACircle.U.X, C.Y + R * ACircle.U.Y, C.Z + R * ACircle.U.Z});
  SetXYZ(*FPoints[2], {C.X + R * ACircle.V.X, C.Y + R * ACircle.V.Y, C.Z + R * ACircle.V.Z});
  SetXYZ(*FPoints[3], {C.X - R * ACircle.U.X, C.Y - R * ACircle.U.Y, C.Z - R * ACircle.U.Z});
  SetXYZ(*FPoints[4], {C.X - R * ACircle.V.X, C.Y - R * ACircle.V.Y, C.Z - R * ACircle.V.Z});
}

double TCircle::Radius() const { return PointDistance(*FPoints[0], *FPoints[1]); }

// Rebuilding through SetCircle also brings points 3 and 4 back opposite 1 and 2 if they had been
// moved on their own.
void TCircle::SetRadius(double Value) {
  TMCircle C = Circle();
  C.Radius = std::abs(Value);
  SetCircle(C);
}

TMVector TCircle::Normal() const { return Circle().Normal; }

// MakeCircle is not given the present axes, so the quadrant points need not keep their places
// around the normal.
void TCircle::SetNormal(const TMVector& Value) { SetCircle(MakeCircle(Vec(*FPoints[0]), Value, Radius())); }

void TCircle::SetCentre(int Index, const TRPoint& Value) {
  if (Index == 0) {
    TMCircle C = Circle();
    C.Centre = Vec(Value);
    SetCircle(C);
  } else {
    GetPoint(Index)->Assign(Value);
  }
}

TRPoint* TCircle::GetPoint(int Index) const {
  if (Index < 0 || Index >= 5) throw Exception(Format("List index out of bounds (%d)", Index));
  return FPoints[size_t(Index)].get();
}

void TCircle::EditPoint(int Index, const TMVector& NewPosition) {
  if (Index == 0) {
    TMCircle C = Circle();
    C.Centre = NewPosition;
    SetCircle(C);
  } else {
    // Moving point 1 changes Radius(), while moving 3 or 4 leaves Circle() as it was, and the next
    // SetCircle overwrites them.
    SetXYZ(*GetPoint(Index), NewPosition);
  }
}

int TCircle::OppositePointIndex(int Index) {
  switch (Index) {
  case 1: return 3;
  case 3: return 1;
  case 2: return 4;
  case 4: return 2;
  default: return -1;
  }
}

void TCircle::Draw(IGraphics& View) const { DrawCircle(Circle(), View); }

TMaxMin TCircle::Size() const { return Box(CircleSamples(Circle())); }

std::unique_ptr<TPolyline> TCircle::Polyline() const {
  const TMCircle C = Circle();
  if (!HasAxes(C.U, C.V)) return nullptr;
  return LineOf(CircleSamples(C));
}

std::unique_ptr<TPolyline> TCircle::PolylinePoints() const {
  auto Line = std::make_unique<TPolyline>();
  for (const auto& P : FPoints) Line->AddPoint(P.get());
  return Line;
}

void TCircle::WriteDataToFile(std::ostream& F) const {
  F << Format("Radius=%g", Radius()) << '\n';
  F << "Centre=" << VectorText(*FPoints[0]) << '\n';
  F << "Normal=" << VectorText(Normal()) << '\n';
}

void TCircle::ReadDataFromFile(std::istream& F) {
  // The three lines are read before SetCircle, so an exception while reading leaves the circle
  // unchanged. Their order must match WriteDataToFile.
  const double R = TextToFloat(BlockFieldText(ReadBlockLine(F)));
  const TMVector Centre = ParseVector(ReadBlockLine(F));
  const TMVector N = ParseVector(ReadBlockLine(F));
  SetCircle(MakeCircle(Centre, N, R));
}

void TCircle::SaveToFile(const std::string& FileName) const { SaveBlock(*this, "TCircle", FileName); }

// ---------------------------------------------------------------------------------------------
// TArc

TArc::TArc()
    : FStartPoint(std::make_unique<TRPoint>()), FMidPoint(std::make_unique<TRPoint>()),
      FEndPoint(std::make_unique<TRPoint>()) {}

TArc::TArc(const TMVector& P1, const TMVector& P2, const TMVector& P3) : TArc() {
  SetXYZ(*FStartPoint, P1);
  SetXYZ(*FMidPoint, P2);
  SetXYZ(*FEndPoint, P3);
}

TArc::TArc(const TMArc& AArc) : TArc() { SetArc(AArc); }

void TArc::Assign(const TArc& AArc) {
  FStartPoint->Assign(*AArc.FStartPoint);
  FMidPoint->Assign(*AArc.FMidPoint);
  FEndPoint->Assign(*AArc.FEndPoint);
}

// Assign leaves the mode out, so the copy starts as at3Points whatever the mode of this arc.
std::unique_ptr<TArc> TArc::Copy() const {
  auto Result = std::make_unique<TArc>();
  Result->Assign(*this);
  return Result;
}

// Arc() of the result is fitted to the three moved points, so it stays circular even under an
// uneven scaling.
std::unique_ptr<TArc> TArc::Transform(const TMMatrix& AMatrix) const {
  return std::make_unique<TArc>(TransformPoint(AMatrix, Vec(*FStartPoint)), TransformPoint(AMatrix, Vec(*FMidPoint)),
                                TransformPoint(AMatrix, Vec(*FEndPoint)));
}

TRPoint* TArc::GetPoint(int Index) const {
  switch (Index) {
  case 0: return FStartPoint.get();
  case 1: return FMidPoint.get();
  case 2: return FEndPoint.get();
  default:
    throw Exception(Format("TArc.GetPoint - Index %d out of bounds, only 0..2 allowed", Index));
  }
}

void TArc::SetStartPoint(const TRPoint& Value) { FStartPoint->Assign(Value); }

void TArc::SetEndPoint(const TRPoint& Value) { FEndPoint->Assign(Value); }

void TArc::SetMidPoint(const TRPoint& Value) {
  FMidPoint->Assign(Value);
  FMode = at3Points;
}

TMArc TArc::Arc() const { return ArcThroughThreePoints(Vec(*FStartPoint), Vec(*FMidPoint), Vec(*FEndPoint)); }

// For an EndAngle of π the three points are C + R U, C + R V and C - R U. StartAngle is not used
// and the mode is left alone.
void TArc::SetArc(const TMArc& AArc) {
  SetXYZ(*FStartPoint, OnCircle(AArc.Centre, AArc.Radius, AArc.U, AArc.V, 0));
  SetXYZ(*FMidPoint, OnCircle(AArc.Centre, AArc.Radius, AArc.U, AArc.V, AArc.EndAngle / 2));
  SetXYZ(*FEndPoint, OnCircle(AArc.Centre, AArc.Radius, AArc.U, AArc.V, AArc.EndAngle));
}

void TArc::Draw(IGraphics& View) const { DrawArc(Arc(), View); }

TMaxMin TArc::Size() const { return Box(ArcSamples(Arc())); }

std::unique_ptr<TPolyline> TArc::Polyline() const {
  const TMArc A = Arc();
  if (!HasAxes(A.U, A.V)) return nullptr;
  return LineOf(ArcSamples(A));
}

std::unique_ptr<TPolyline> TArc::PolylinePoints() const {
  auto Line = std::make_unique<TPolyline>();
  Line->AddPoint(FStartPoint.get());
  Line->AddPoint(FMidPoint.get());
  Line->AddPoint(FEndPoint.get());
  return Line;
}

void TArc::WriteDataToFile(std::ostream& F) const {
  F << "StartPoint=" << VectorText(*FStartPoint) << '\n';
  F << "MidPoint=" << VectorText(*FMidPoint) << '\n';
  F << "EndPoint=" << VectorText(*FEndPoint) << '\n';
}

void TArc::ReadDataFromFile(std::istream& F) {
  // The lines are taken by position, in the order WriteDataToFile puts them; the mode is not part
  // of the block.
  SetXYZ(*FStartPoint, ParseVector(ReadBlockLine(F)));
  SetXYZ(*FMidPoint, ParseVector(ReadBlockLine(F)));
  SetXYZ(*FEndPoint, ParseVector(ReadBlockLine(F)));
}

void TArc::SaveToFile(const std::string& FileName) const { SaveBlock(*this, "TArc", FileName); }

} // namespace hulvane
