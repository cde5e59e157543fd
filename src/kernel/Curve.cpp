/*
 * Evaluates, cuts, reorders, measures, reads, writes and draws a polyline, and adds Frenet frames,
 * a curve and plane root search and basis array helpers. The points are owned through FList,
 * neighbours form straight segments, and the T stored on each point is the curve parameter.
 * Evaluation by parameter fills in T on demand, but once the first and last T differ they are used
 * as they stand, so edits to the points can leave T out of step. The vector helpers take their
 * operands reversed: VectorSubtract(A, B) is B - A and CrossProduct(A, B) is B x A.
 */
#include "kernel/Curve.h"
#include "foundation/VectorArithmetic.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

using vecmath::Vec;

// Every component other than ccX, ccY and ccZ reads R, so Sort has to treat ccNone itself before
// it gets here.
double Coord(const TRPoint& P, TCoordComponent C) {
  switch (C) {
  case ccX: return P.X;
  case ccY: return P.Y;
  case ccZ: return P.Z;
  default: return P.R;
  }
}

// Inclusive, the bounds in either order; false for NaN.
bool Between(double V, double A, double B) {
  return (V >= A && V <= B) || (V >= B && V <= A);
}

// The index i of the first segment (i - 1, i) whose parameters hold T; 0 when T lies outside the
// range or the range is empty.
int SegmentHolding(const TPolyline& Line, double T) {
  const double T0 = Line.MinT(), T1 = Line.MaxT();
  // The negated comparisons also turn away a NaN parameter. Equal end parameters mean that T
  // carries no information, as for a line without length.
  if (!(T1 > T0) || !(T >= T0 && T <= T1)) return 0;
  for (int i = 1; i < Line.Count(); ++i)
    if (Line.GetPoint(i - 1)->T <= T && T <= Line.GetPoint(i)->T) return i;
  return 0;
}

} // namespace

// The curvature is |Qd x Qdd| / |Qd|^3, which does not depend on the speed of the parameter. For a
// circle of radius 2 with Qd = (0, 2, 0) and Qdd = (-2, 0, 0) the cross product has length 4 and
// the speed is 2, giving 4 / 8 = 0.5. A speed of zero yields curvature 0 instead of a division by
// zero.
TFrenetFrame FrenetFrameOf(const TCurveDerivatives& D) {
  TFrenetFrame Result;
  Result.Point = D.Q;
  Result.Tangent = NormaliseVector(D.Qd);
  const TMVector Cross = CrossProduct(D.Qdd, D.Qd); // Qd x Qdd
  Result.BiNormal = NormaliseVector(Cross);
  Result.MainNormal = CrossProduct(Result.Tangent, Result.BiNormal); // BiNormal x Tangent
  const double Speed = VectorLength(D.Qd);
  Result.Curvature = Speed == 0 ? 0 : VectorLength(Cross) / (Speed * Speed * Speed);
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TPolyline

TPolyline::~TPolyline() = default;

double TPolyline::MaxT() const { return Count() == 0 ? 0.0 : FList.back()->T; }

double TPolyline::MinT() const { return Count() == 0 ? 0.0 : FList.front()->T; }

void TPolyline::Draw(IGraphics& View) { View.Polyline(*this); }

// Interpolates linearly inside the first segment that holds T and returns null when T is outside
// the parameter range. Between points with T 0.25 and 0.75, T = 0.5 gives U = 0.5, the middle of
// the segment. The call may write T into the stored points, which is why it is not const.
std::unique_ptr<TRPoint> TPolyline::Ft(double T) {
  EnsureParameterised();
  const int i = SegmentHolding(*this, T);
  if (i == 0) return nullptr;
  const TRPoint& A = *FList[i - 1];
  const TRPoint& B = *FList[i];
  // Two neighbours with the same T would make the division below 0 / 0, so the later point is
  // returned.
  if (A.T == B.T) return B.Copy();
  const double U = (T - A.T) / (B.T - A.T);
  auto P = std::make_unique<TRPoint>();
  P->X = A.X + U * (B.X - A.X);
  P->Y = A.Y + U * (B.Y - A.Y);
  P->Z = A.Z + U * (B.Z - A.Z);
  P->R = A.R + U * (B.R - A.R);
  // N is an integer label rather than a measure, so it is taken from the start of the segment and
  // not interpolated.
  P->N = A.N;
  return P;
}

// Returns the first place along the line where the coordinate reaches Value, in point order; later
// crossings are not reported. The box test rejects values out of reach before the segments are
// walked, and an empty polyline gives null.
std::unique_ptr<TRPoint> TPolyline::FCoordinate(TCoordComponent C, double Value) const {
  const TMaxMin Box = Size();
  const double Lo = C == ccX ? Box.MinX : C == ccY ? Box.MinY : Box.MinZ;
  const double Hi = C == ccX ? Box.MaxX : C == ccY ? Box.MaxY : Box.MaxZ;
  if (!Between(Value, Lo, Hi)) return nullptr;
  if (Count() == 1) {
    if (std::fabs(Coord(*FList[0], C) - Value) < 1e-4) return FList[0]->Copy();
    return nullptr;
  }
  for (int i = 1; i < Count(); ++i) {
    const TRPoint& A = *FList[i - 1];
    const TRPoint& B = *FList[i];
    const double CA = Coord(A, C), CB = Coord(B, C);
    if (!Between(Value, CA, CB)) continue;
    // The whole segment lies at Value, so there is no single crossing; its end point is chosen,
    // which also avoids dividing by zero.
    if (CA == CB) return B.Copy();
    const double U = (Value - CA) / (CB - CA);
    auto P = std::make_unique<TRPoint>();
    P->X = A.X + U * (B.X - A.X);
    P->Y = A.Y + U * (B.Y - A.Y);
    P->Z = A.Z + U * (B.Z - A.Z);
    // Sets the requested coordinate exactly, as the interpolation above may miss Value by a
    // rounding error.
    P->SetCoord(C, Value);
    return P;
  }
  return nullptr;
}

std::unique_ptr<TRPoint> TPolyline::Fx(double X) { return FCoordinate(ccX, X); }

std::unique_ptr<TRPoint> TPolyline::Fy(double Y) { return FCoordinate(ccY, Y); }

std::unique_ptr<TRPoint> TPolyline::Fz(double Z) { return FCoordinate(ccZ, Z); }

TCurveDerivatives TPolyline::Derivatives(double) { return {}; }

// Only the point and the tangent are filled in, since a straight segment has no bending to define
// the normals. At a T shared by two segments the tangent is that of the earlier one. Outside the
// range the frame keeps its defaults.
TFrenetFrame TPolyline::Frenet(double T) {
  TFrenetFrame Result;
  EnsureParameterised();
  const int i = SegmentHolding(*this, T);
  if (i == 0) return Result;
  const TRPoint& A = *FList[i - 1];
  const TRPoint& B = *FList[i];
  if (A.T == B.T) {
    Result.Point = Vec(B);
  } else {
    const double U = (T - A.T) / (B.T - A.T);
    Result.Point = InterpolateVectors(Vec(A), Vec(B), U);
    Result.Tangent = NormaliseVector(VectorSubtract(Vec(A), Vec(B)));
  }
  return Result;
}

TMaxMin TPolyline::Size() const {
  TMaxMin Box;
  Box.Clear();
  for (const auto& P : FList) Box.Add(P->X, P->Y, P->Z);
  return Box;
}

void TPolyline::Digitisation(TDigitisationParameterisation, TDigitisationParameters& Parameters) {
  Parameters.clear();
}

std::unique_ptr<TPolyline> TPolyline::ResultLine() const { return Copy(); }

// The count goes first because ReadDataFromFile relies on it to know how many rows follow. Only X,
// Y and Z are kept, to six decimals; T, R and N are not written.
void TPolyline::WriteDataToFile(std::ostream& F) const {
  F << "NumPoints=" << Count() << '\n';
  for (const auto& P : FList) F << Format("%10.6f %10.6f %10.6f", P->X, P->Y, P->Z) << '\n';
}

// Appends to the points already present, it does not clear them. When a coordinate is missing, the
// points read before it stay in the line as the exception leaves. A count of zero or less reads no
// rows.
void TPolyline::ReadDataFromFile(std::istream& F) {
  int Num = 0;
  if (!TryBlockInteger(BlockFieldValue(ReadBlockLine(F)), Num)) throw EReadError("Error in field Polyline.NumPoints");
  TBlockNumberReader Reader(F, "Polyline.ReadDataFromFile");
  for (int i = 0; i < Num; ++i) {
    double XYZ[3];
    for (double& C : XYZ)
      if (!Reader.Next(C)) throw EReadError(Format("Polyline.ReadDataFromFile - Point %d is missing", i + 1));
    // Anything after the third number on a row is dropped, so trailing text is not taken for the
    // next point's X.
    Reader.SkipRestOfLine();
    Add(XYZ[0], XYZ[1], XYZ[2]);
  }
}

void TPolyline::DrawPolygon(IGraphics& View) { View.Polyline(*this); }

void TPolyline::DrawPolygon(IGraphics& View, TEditHandleIcon Icon) {
  DrawPolygon(View);
  for (const auto& P : FList) View.EditHandle(*P, Icon);
}

void TPolyline::NoColorDraw(IGraphics& View) {
  // The destructor puts both flags back on every way out, also when Draw throws.
  struct Restore {
    TPolyline& L;
    bool Colored, Filled;
    ~Restore() {
      L.FColored = Colored;
      L.FFilled = Filled;
    }
  } Saved{*this, FColored, FFilled};
  FColored = false;
  FFilled = false;
  Draw(View);
}

void TPolyline::DrawDirection(IGraphics& View) {
  for (int i = 1; i < Count(); ++i) {
    const TMVector A = Vec(*FList[i - 1]), B = Vec(*FList[i]);
    // Only the first segment at least 1.0 long is marked, by a vector of length 0.5 pointing from
    // its start to its end. Shorter segments are passed over, and a line made only of these gets
    // no mark.
    if (DistanceBetweenPoints(A, B) >= 1.0) {
      View.Vector(A, VectorScale(NormaliseVector(VectorSubtract(A, B)), 0.5), 1.0, true);
      return;
    }
  }
}

void TPolyline::Assign(const TPolyline& ALine) {
  TRPoints::Assign(static_cast<const TRPoints&>(ALine));
  // The station travels with the points, so a copied empty section keeps its X.
  FPx = ALine.FPx;
}

void TPolyline::Exchange(TPolyline& ALine) {
  ExchangePoints(ALine);
  std::swap(FPx, ALine.FPx);
}

// The first vector is taken before Done is asked, so the iterator must supply at least one.
void TPolyline::Assign(IMVectorIterator& AVectors) {
  Clear();
  Add(AVectors.First());
  while (!AVectors.Done()) Add(AVectors.Next());
}

std::unique_ptr<TPolyline> TPolyline::Copy() const {
  auto Result = std::make_unique<TPolyline>();
  Result->Assign(*this);
  return Result;
}

TRPoint* TPolyline::Add(double X, double Y, double Z) { return Add(MakePoint(X, Y, Z)); }

TRPoint* TPolyline::Add(const TMVector& Vector) { return Add(Vector.X, Vector.Y, Vector.Z); }

TRPoint* TPolyline::Insert(int I, double X, double Y, double Z) {
  return Insert(I, MakePoint(X, Y, Z));
}

TRPoint* TPolyline::Insert(int I, const TMVector& AVector) {
  return Insert(I, AVector.X, AVector.Y, AVector.Z);
}

// Stores a copy and leaves the argument with the caller, whereas IncludePoint takes over the point
// itself. Both ignore null.
void TPolyline::AddPoint(const TRPoint* APoint) {
  if (APoint) Add(APoint->Copy());
}

void TPolyline::AddPoints(const TPolyline& APoints) {
  // Appending to itself would grow FList while it is being iterated, which invalidates the
  // iterators. The count is therefore fixed first and the points are reached by index: three
  // points become six.
  if (&APoints == this) {
    const int N = Count();
    for (int i = 0; i < N; ++i) Add(FList[i]->Copy());
    return;
  }
  for (const auto& P : APoints.FList) Add(P->Copy());
}

void TPolyline::IncludePoint(std::unique_ptr<TRPoint> APoint) {
  if (APoint) Add(std::move(APoint));
}

void TPolyline::CreatePoints(int Num) {
  for (int i = 0; i < Num; ++i) Add(0.0, 0.0, 0.0);
}

// An index past the end first grows the line with points at the origin: setting index 4 of a line
// with two points adds three and then overwrites the last. A negative index adds nothing and is
// left to GetPoint.
void TPolyline::SetPoint(int Index, const TRPoint& Point) {
  if (Index >= 0)
    while (Count() <= Index) Add(0.0, 0.0, 0.0);
  GetPoint(Index)->Assign(Point);
}

// The last point decides when there are points; FPx only answers for an empty line. SetX writes
// both, so the station survives if the points are removed later.
double TPolyline::X() const { return Count() == 0 ? FPx : FList.back()->X; }

void TPolyline::SetX(double Value) {
  FPx = Value;
  for (auto& P : FList) P->X = Value;
}

bool TPolyline::Closed() const {
  return Count() >= 3 && SamePoint(*FList.front(), *FList.back());
}

// Closing appends a copy of the first point, so A B C becomes A B C A. Opening deletes from the
// end in a loop because several final points may coincide with the first; it stops at two points,
// where Closed is false. Lines of two points or fewer are left alone.
void TPolyline::SetClosed(bool Value) {
  if (Count() <= 2) return;
  if (!Value) {
    while (Closed()) Delete(Count() - 1);
  } else if (!Closed()) {
    Add(FList.front()->Copy());
  }
}

double TPolyline::Length() const {
  double L = 0;
  for (int i = 1; i < Count(); ++i) L += PointDistance(*FList[i - 1], *FList[i]);
  return L;
}

// The limits are distances along the line from its first point, not values of T. With points at
// distances 0, 2 and 5, the limits 1 and 4 give three points: the cut at 1 (U = 0.5), the point at
// 2, and the cut at 4 (U = 2 / 3).
std::unique_ptr<TPolyline> TPolyline::SubCurve(double AMinT, double AMaxT) const {
  auto Result = std::make_unique<TPolyline>();
  if (Count() == 0) return Result;
  if (AMinT <= 0) Result->Add(FList.front()->Copy());
  double S = 0;
  for (int i = 1; i < Count(); ++i) {
    const TMVector A = Vec(*FList[i - 1]), B = Vec(*FList[i]);
    const double F = DistanceBetweenPoints(A, B);
    // The strict comparisons leave a limit that falls exactly on a point to the test for whole
    // points below, so it is not added twice. They also exclude segments of length zero, so F is
    // not 0 in the division.
    if (S < AMinT && AMinT < S + F) Result->Add(InterpolateVectors(A, B, (AMinT - S) / F));
    if (S < AMaxT && AMaxT < S + F) Result->Add(InterpolateVectors(A, B, (AMaxT - S) / F));
    if (AMinT <= S + F && S + F <= AMaxT) Result->Add(FList[i]->Copy());
    S += F;
  }
  return Result;
}

// Hoare partitioning around the middle element, as the stored order of equal keys depends on it.
// The larger part is handled by the loop, so the recursion stays shallow.
template <typename Key>
void TPolyline::QuickSort(Key KeyOf) {
  if (Count() < 2) return;
  std::vector<std::pair<int, int>> Stack{{0, Count() - 1}};
  while (!Stack.empty()) {
    auto [Low, High] = Stack.back();
    Stack.pop_back();
    while (Low < High) {
      int L = Low, R = High;
      // The key is held by value, as the swaps below can move the middle element elsewhere.
      const double Pivot = KeyOf(*FList[(Low + High) / 2]);
      do {
        while (L < High && Pivot > KeyOf(*FList[L])) ++L;
        while (R > Low && KeyOf(*FList[R]) > Pivot) --R;
        // Equal keys are swapped as well and both indices move on, which guarantees progress but
        // makes the sort unstable.
        if (L <= R) {
          std::swap(FList[L], FList[R]);
          ++L;
          --R;
        }
      } while (L <= R);
      // Both parts are sorted; the smaller one is deferred to the stack.
      if (R - Low < High - L) {
        // The right part is the longer one here: it waits on the stack while the loop goes on with
        // the left. Since the range in hand at least halves with every push, the stack holds about
        // log2(n) entries at most.
        if (L < High) Stack.push_back({L, High});
        High = R;
      } else {
        if (Low < R) Stack.push_back({Low, R});
        Low = L;
      }
    }
  }
}

void TPolyline::SortX() { Sort(ccX); }

void TPolyline::SortY() { Sort(ccY); }

void TPolyline::SortZ() { Sort(ccZ); }

void TPolyline::SortT() {
  QuickSort([](const TRPoint& P) { return P.T; });
}

void TPolyline::SortN() {
  QuickSort([](const TRPoint& P) { return static_cast<double>(P.N); });
}

void TPolyline::Sort(TCoordComponent C) {
  // All points get the same key, yet equal keys still change places: A B C comes out as C B A.
  if (C == ccNone)
    QuickSort([](const TRPoint&) { return 0.0; });
  else
    QuickSort([C](const TRPoint& P) { return Coord(P, C); });
}

// Builds a greedy chain from the given point, each time taking the remaining point nearest to the
// end of the chain. Ties go to the point that came first in the old order. The cost grows with the
// square of the count, and an index out of range leaves the line unchanged.
void TPolyline::SortNearest(int Index) {
  if (Index < 0 || Index >= Count()) return;
  std::vector<std::unique_ptr<TRPoint>> Rest;
  std::vector<std::unique_ptr<TRPoint>> Chain;
  Chain.push_back(std::move(FList[Index]));
  // FList keeps its size until all points are moved out; the slot at Index is already null and
  // must be skipped.
  for (int i = 0; i < Count(); ++i)
    if (i != Index) Rest.push_back(std::move(FList[i]));
  FList.clear();
  while (!Rest.empty()) {
    const TRPoint& Tail = *Chain.back();
    double Best = MaxDouble;
    size_t BestIndex = 0;
    for (size_t i = 0; i < Rest.size(); ++i) {
      const double D = PointDistance(Tail, *Rest[i]);
      if (D < Best) {
        Best = D;
        BestIndex = i;
      }
    }
    Chain.push_back(std::move(Rest[BestIndex]));
    Rest.erase(Rest.begin() + static_cast<std::ptrdiff_t>(BestIndex));
  }
  FList = std::move(Chain);
}

// Like the version with an index, but it picks its own start and lets the chain grow at both ends,
// so a start in the middle of a curve still gives one run.
void TPolyline::SortNearest() {
  if (Count() < 2) return;
  const TMaxMin Box = Size();
  const double DX = Box.Length(), DY = Box.Width(), DZ = Box.Height();
  int Start = 0;
  TCoordComponent U = ccNone, V = ccNone;
  // If one extent of the box is strictly the smallest, the points are viewed in the plane of the
  // other two and the one nearest a corner of the box starts the chain. A box of 10 x 6 x 0 uses X
  // and Y. A line along X has two equal smallest extents, so it starts at point 0.
  if (DX < DY && DX < DZ) {
    U = ccY;
    V = ccZ;
  } else if (DY < DX && DY < DZ) {
    U = ccX;
    V = ccZ;
  } else if (DZ < DX && DZ < DY) {
    U = ccX;
    V = ccY;
  }
  if (U != ccNone) {
    auto Lo = [&](TCoordComponent C) { return C == ccX ? Box.MinX : C == ccY ? Box.MinY : Box.MinZ; };
    auto Hi = [&](TCoordComponent C) { return C == ccX ? Box.MaxX : C == ccY ? Box.MaxY : Box.MaxZ; };
    const double Corners[4][2] = {
        {Lo(U), Lo(V)}, {Hi(U), Lo(V)}, {Lo(U), Hi(V)}, {Hi(U), Hi(V)}};
    double Best = MaxDouble;
    for (int i = 0; i < Count(); ++i)
      for (const auto& Corner : Corners) {
        const double DU = Coord(*FList[i], U) - Corner[0];
        const double DV = Coord(*FList[i], V) - Corner[1];
        // Squared distances are enough, as they are only compared with each other.
        const double D = DU * DU + DV * DV;
        if (D < Best) {
          Best = D;
          Start = i;
        }
      }
  }
  std::vector<std::unique_ptr<TRPoint>> Rest;
  std::vector<std::unique_ptr<TRPoint>> Heads; // in reverse order: the last is the chain's head
  std::vector<std::unique_ptr<TRPoint>> Tails;
  Tails.push_back(std::move(FList[Start]));
  for (int i = 0; i < Count(); ++i)
    if (i != Start) Rest.push_back(std::move(FList[i]));
  FList.clear();
  // Reassembles FList as heads reversed, tails, then whatever is still unplaced. Including Rest
  // means no point is lost when the search fails and throws.
  auto Restore = [&]() {
    for (auto It = Heads.rbegin(); It != Heads.rend(); ++It) FList.push_back(std::move(*It));
    for (auto& P : Tails) FList.push_back(std::move(P));
    for (auto& P : Rest) FList.push_back(std::move(P));
  };
  while (!Rest.empty()) {
    const TRPoint& Head = Heads.empty() ? *Tails.front() : *Heads.back();
    const TRPoint& Tail = *Tails.back();
    double Best = MaxDouble;
    int BestIndex = -1;
    bool AtHead = false;
    for (size_t i = 0; i < Rest.size(); ++i) {
      const double DH = PointDistance(Head, *Rest[i]);
      // The head is tested first and the tail must be strictly nearer, so ties go to the head.
      // With only the start placed both ends are the same point, hence the second point always
      // goes in front: X = 0, 1, 2 started at 0 ends as 2, 1, 0.
      if (DH < Best) {
        Best = DH;
        BestIndex = static_cast<int>(i);
        AtHead = true;
      }
      const double DT = PointDistance(Tail, *Rest[i]);
      if (DT < Best) {
        Best = DT;
        BestIndex = static_cast<int>(i);
        AtHead = false;
      }
    }
    // No distance compared below MaxDouble, as happens with NaN coordinates.
    if (BestIndex < 0) {
      Restore();
      throw Exception("TCNIntersectionPoints.ListSortNearest - No nearest sort point selected");
    }
    if (AtHead)
      Heads.push_back(std::move(Rest[BestIndex]));
    else
      Tails.push_back(std::move(Rest[BestIndex]));
    Rest.erase(Rest.begin() + BestIndex);
  }
  Restore();
}

void TPolyline::ParameteriseByLength() {
  for (int i = 1; i < Count(); ++i) FList[i]->T = PointDistance(*FList[i - 1], *FList[i]);
}

void TPolyline::ParameteriseZeroToOne() {
  const double L = Length();
  // A polyline without length (or with coordinates that are not numbers) has no chord
  // parameterisation; its T stay as they were instead of becoming NaN.
  if (!(L > 0) || !std::isfinite(L)) return;
  double S = 0;
  for (int i = 1; i < Count(); ++i) {
    // Each T is the running length divided by the total: segments of 3 and 1 give 0.75 and 1 to
    // the second and third points.
    S += PointDistance(*FList[i - 1], *FList[i]);
    FList[i]->T = S / L;
  }
}

void TPolyline::EnsureParameterised() {
  // Equal first and last T are taken to mean that no parameters were set. Any other values are
  // kept, so parameters assigned by a caller are respected.
  if (Count() >= 2 && MaxT() == MinT()) ParameteriseZeroToOne();
}

void TPolyline::SaveToFile(const std::string& FileName) const {
  // Binary mode keeps the line ends as a single newline on every platform.
  std::ofstream F(FileName, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!F) throw Exception(Format("Cannot create file \"%s\"", FileName));
  F << '[' << ClassName() << "]\n";
  WriteDataToFile(F);
  // Flushing before the check brings buffered write errors to light; the stream's destructor would
  // swallow them.
  F.flush();
  if (!F) throw Exception(Format("Cannot write file \"%s\"", FileName));
}

// Sums the cross products of a triangle fan from the first point, so each triangle counts by its
// area and a dent in the outline subtracts. The unit square run counterclockwise in XY gives (0,
// 0, 1) twice, which normalises to (0, 0, 1). Reversing the point order flips the normal.
TMVector TPolyline::PlaneNormal() const {
  TMVector Sum;
  if (Count() < 3) return Sum;
  const TMVector P0 = Vec(*FList[0]);
  for (int i = 0; i + 2 < Count(); ++i) {
    const TMVector A = VectorSubtract(P0, Vec(*FList[i + 1]));
    const TMVector B = VectorSubtract(P0, Vec(*FList[i + 2]));
    Sum = VectorAdd(Sum, CrossProduct(B, A)); // A x B
  }
  return NormaliseVector(Sum);
}

TMPlane TPolyline::GetPlane() const {
  TMPlane Plane;
  Plane.Normal = PlaneNormal();
  // The plane satisfies Normal . P = Offset, the form PlaneIntersection also uses, and passes
  // through the first point.
  Plane.Offset = Count() > 0 ? DotProduct(Plane.Normal, Vec(*FList[0])) : 0.0;
  OrientPlane(Plane);
  return Plane;
}

TOrthogonalPlane TPolyline::OrthogonalPlane() const {
  bool FX = true, FY = true, FZ = true;
  if (Count() > 0) {
    const TRPoint& P0 = *FList[0];
    for (int i = 1; i < Count() && (FX || FY || FZ); ++i) {
      const TRPoint& P = *FList[i];
      // Written as a negated comparison so that a NaN coordinate counts as not constant.
      if (FX && !(std::fabs(P.X - P0.X) < 1e-4)) FX = false;
      if (FY && !(std::fabs(P.Y - P0.Y) < 1e-4)) FY = false;
      if (FZ && !(std::fabs(P.Z - P0.Z) < 1e-4)) FZ = false;
    }
  }
  // A line parallel to an axis lies in two principal planes and gets the first match: one along Z
  // has constant X and Y and yields opYZ. When all three are constant, as for an empty line or a
  // single point, or when none is, the answer is opXYZ.
  if (FX && !(FY && FZ)) return opYZ;
  if (FY && !(FZ && FX)) return opZX;
  if (FZ && !(FY && FX)) return opXY;
  return opXYZ;
}

// Projects the point on every segment and keeps the closest, the earlier one on a tie. Index is
// the position at which the point should be inserted, from 0 (before the first) to N (after the
// last), and T is the fraction along the winning segment. If no segment has length, the result
// keeps its defaults.
TNearestSegment TPolyline::NearestSegment(const TRPoint& Point) const {
  static const double Root3 = std::sqrt(3.0);
  TNearestSegment Result;
  double Best = MaxDouble;
  const TMVector P = Vec(Point);
  const int N = Count();
  for (int i = 1; i < N; ++i) {
    const TMVector A = Vec(*FList[i - 1]), B = Vec(*FList[i]);
    if (SameVector(A, B)) continue;
    const TMVector AB = VectorSubtract(A, B);
    const double L2 = DotProduct(AB, AB);
    double U;
    // For a tiny segment the division by L2 would be unreliable, so the nearer end is taken.
    if (L2 >= 1e-9)
      U = DotProduct(VectorSubtract(A, P), AB) / L2;
    else
      U = DistanceBetweenPoints(P, B) > DistanceBetweenPoints(P, A) ? 0.0 : 1.0;
    U = std::clamp(U, 0.0, 1.0);
    const double D = DistanceBetweenPoints(P, VectorAdd(A, VectorScale(AB, U)));
    if (!(D < Best)) continue;
    Best = D;
    Result.T = U;
    const double L = std::sqrt(L2);
    const double DA = DistanceBetweenPoints(P, A), DB = DistanceBetweenPoints(P, B);
    // More than 60 degrees off the segment seen from that end (a ratio above the square root
    // of 3) counts as lying beyond the end.
    const bool OffFromA = D / (U * L) > Root3;
    const bool OffFromB = D / ((1 - U) * L) > Root3;
    if (N == 2) {
      if (DA < DB)
        Result.Index = (U > 1e-4 && !OffFromA) ? 1 : 0;
      else if (DB < DA)
        Result.Index = (U >= 1 - 1e-4 || OffFromB) ? 2 : 1;
      else
        Result.Index = 1;
    } else if (i == 1) {
      Result.Index = (U <= 1e-4 || OffFromA) ? 0 : 1;
    } else if (i == N - 1) {
      Result.Index = (U >= 1 - 1e-4 || OffFromB) ? N : i;
    } else {
      // An inner segment has neighbours on both sides, so the point always goes between its two
      // ends.
      Result.Index = i;
    }
  }
  return Result;
}

void TPolyline::InsertNearestPoint(const TRPoint& Point) {
  const TNearestSegment S = NearestSegment(Point);
  if (S.Index >= 0) Insert(S.Index, Point.Copy());
}

// N counts from 1 and must lie in 1 .. Count, as it is not checked. The point at N is copied to
// both ends, so the result is one point longer: A B C D with N = 2 becomes B C D A B.
void TPolyline::StartAt(int N) {
  std::vector<std::unique_ptr<TRPoint>> Points;
  for (int i = N - 1; i < Count(); ++i) Points.push_back(FList[i]->Copy());
  for (int i = 0; i <= N - 1; ++i) Points.push_back(FList[i]->Copy());
  FList = std::move(Points);
}

void TPolyline::StartAtHalf() {
  if (Count() >= 2) StartAt(Count() / 2);
}

void TPolyline::StartAtQuarter() {
  // Fewer than four points would give N = 0, which StartAt cannot take.
  if (Count() >= 4) StartAt(Count() / 4);
}

// ---------------------------------------------------------------------------------------------
// TCurvePlaneIntersection

TCurvePlaneIntersection::TCurvePlaneIntersection(TCurve& ACurve, const TMPlane& APlane)
    : FPlane(APlane), FCurve(&ACurve) {}

// Searches between T1 and T2 for the parameter at which Normal . P(T) - Offset is zero. The curve
// is held by pointer and must outlive this object. Both limits should lie in the curve's range,
// since a parameter without a point raises an exception.
double TCurvePlaneIntersection::PlaneIntersection(double T1, double T2) {
  return FindValueBrent(TFindValueOptions(0), T1, T2, 0.0, [this](double T) {
    const std::unique_ptr<TRPoint> P = FCurve->Ft(T);
    if (!P)
      throw Exception(Format(
          "TCurvePlaneIntersection.PlaneIntersection - The curve has no point at parameter %g", T));
    return DotProduct(FPlane.Normal, Vec(*P)) - FPlane.Offset;
  });
}

// ---------------------------------------------------------------------------------------------
// Basis arrays

void ClearBasis(TBasis& Basis) { Basis.fill(0.0); }

void CopyBasis(const TBasis& Source, int Count, int Order, TBasis& Dest) {
  // Count + Order entries are copied, so 5 and 4 copy the first nine; the clamp keeps a negative
  // or oversized sum within the array.
  const int N = std::clamp(Count + Order, 0, static_cast<int>(Dest.size()));
  std::copy(Source.begin(), Source.begin() + N, Dest.begin());
  if (Count + Order <= 498) std::fill(Dest.begin() + N, Dest.end(), 0.0);
}

} // namespace hulvane
