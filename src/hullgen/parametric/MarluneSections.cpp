/*
 * Shapes the hull's cross-sections and transom by moving points along shared diagonals until the
 * measured section fits. A section reads its diagonals' positions at its own station, turns them
 * into control points and then measures the resulting curve. The solved sections run that build
 * inside a numeric search and write their trial offsets back into the diagonals, so whatever reads
 * those diagonals later sees the solved values. Diagonals must be attached before an update, and
 * the transom needs their offsets settled first because it extrapolates from them.
 */
#include "hullgen/parametric/MarluneSections.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "hydrostatics/UnderwaterSections.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/BSpline.h"

namespace hulvane {

namespace {

using namespace vecmath;


} // namespace

// ---------------------------------------------------------------------------------------------
// TSection

TSection::TSection(int AIndex) : FIndex(AIndex) {}

TSection::~TSection() = default;

// The length goes to the diagonals attached at this moment; one attached later does not receive it
// until the next call.
void TSection::SetLwl(double Value) {
  Change(FLwl, Value);
  for (TDiagonal* D : {FDiagonal1, FDiagonal2, FDiagonal3})
    if (D)
      D->SetLwl(Value);
}

void TSection::SetLoa(double Value) {
  Change(FLoa, Value);
  for (TDiagonal* D : {FDiagonal1, FDiagonal2, FDiagonal3})
    if (D)
      D->SetLoa(Value);
}

void TSection::SetFwdOverhang(double Value) {
  Change(FFwdOverhang, Value);
  for (TDiagonal* D : {FDiagonal1, FDiagonal2, FDiagonal3})
    if (D)
      D->SetFwdOverhang(Value);
}

// An owned diagonal is freed here when another takes its place, so pointers obtained earlier from
// the getter become invalid. Passing the diagonal already in use returns early and leaves both
// ownership and the built curve alone.
void TSection::ReplaceDiagonal(TDiagonal*& Field, std::unique_ptr<TDiagonal>& Owned, TDiagonal* Value) {
  if (Field == Value)
    return;
  if (Owned && Owned.get() != Value)
    Owned.reset();
  Field = Value;
  Invalidate();
}

void TSection::SetDiagonal1(TDiagonal* Value) { ReplaceDiagonal(FDiagonal1, FOwnerDiagonal1, Value); }
void TSection::SetDiagonal2(TDiagonal* Value) { ReplaceDiagonal(FDiagonal2, FOwnerDiagonal2, Value); }
void TSection::SetDiagonal3(TDiagonal* Value) { ReplaceDiagonal(FDiagonal3, FOwnerDiagonal3, Value); }

// The plain pointers are cleared before their owners are reset, so none of them points at a freed
// diagonal while the new ones are being made.
void TSection::CreateDiagonals(double ABwl, double ATc) {
  FDiagonal1 = FDiagonal2 = FDiagonal3 = nullptr;
  FOwnerDiagonal1.reset();
  FOwnerDiagonal2.reset();
  FOwnerDiagonal3.reset();
  SetBwl(ABwl);
  SetTc(ATc);
  // The third base and angle make that diagonal meet the waterline at half of Bwl. With Bwl = 4
  // and Tc = 0.5 the base is 1.5; at half-breadth 2 a diagonal with tangent 2 from the vertical
  // has dropped 1, which is Z = 0.5.
  const double Bases[3] = {ATc, ATc + ABwl / 8, ATc + ABwl / 4};
  const double Angles[3] = {MarluneFirstDiagonalAngle, (std::atan(2.0) + MarluneFirstDiagonalAngle) / 2, std::atan(2.0)};
  std::unique_ptr<TDiagonal>* Owned[3] = {&FOwnerDiagonal1, &FOwnerDiagonal2, &FOwnerDiagonal3};
  TDiagonal** Fields[3] = {&FDiagonal1, &FDiagonal2, &FDiagonal3};
  for (int I = 0; I < 3; ++I) {
    *Owned[I] = std::make_unique<TDiagonal>(0, Angles[I]);
    TDiagonal& D = **Owned[I];
    // New diagonals start without the section's lengths, and the length setters forward later
    // changes only, so the current values are copied in here.
    D.SetLoa(FLoa);
    D.SetLwl(FLwl);
    D.SetFwdOverhang(FFwdOverhang);
    D.SetBaseZ(Bases[I]);
    *Fields[I] = &D;
  }
  SetDiagonal1Offset(0.4);
  SetDiagonal2Offset(0.4);
}

// Writes into the diagonal at this section's station, so other holders of the same diagonal see
// the change. The diagonal must already be attached.
void TSection::SetDiagonal1Offset(double Value) {
  FDiagonal1->SetOffset(FIndex, Value);
  Invalidate();
}

void TSection::SetDiagonal2Offset(double Value) {
  FDiagonal2->SetOffset(FIndex, Value);
  Invalidate();
}

void TSection::SetDiagonal3Offset(double Value) {
  FDiagonal3->SetOffset(FIndex, Value);
  Invalidate();
}

// Offsets run down the diagonal from its base, with the angle taken from the vertical, so a height
// drop is divided by the cosine. A drop of 0.5 at 60 degrees gives an offset of 1.
double TSection::Diagonal1BottomOffset() const {
  return (FDiagonal1->BaseZ() - FSectionTc) / std::cos(FDiagonal1->Angle());
}

// The smaller end of the search range for the second diagonal: as long as the keel lies below the
// waterline, the bottom offset is the larger one.
double TSection::Diagonal2WaterlineOffset() const {
  return (FDiagonal2->BaseZ() - FTc) / std::cos(FDiagonal2->Angle());
}

double TSection::Diagonal2BottomOffset() const {
  return (FDiagonal2->BaseZ() - FSectionTc) / std::cos(FDiagonal2->Angle());
}

// Found from the breadth instead of the height, hence the sine: half-breadth 2 at a tangent of 2
// gives 2 / 0.894, about 2.24.
double TSection::Diagonal3WaterlineOffset() const { return FSectionWaterline / std::sin(FDiagonal3->Angle()); }

double TSection::Diagonal3BottomOffset() const {
  return (FDiagonal3->BaseZ() - FSectionTc) / std::cos(FDiagonal3->Angle());
}

// The half-breadth grows with the depth of the station, so where the keel reaches the waterline
// this point falls together with the keel point.
TMVector TSection::KeelFlatPoint() const {
  return {SectionX(), std::tan(MarluneKeelFlatAngle) * (FTc - FSectionTc), FSectionTc};
}

void TSection::BuildSection() {
  if (!FDiagonal1 || !FDiagonal2 || !FDiagonal3)
    throw Exception("TSection.BuildSection - Section has no diagonals");
  const double X = SectionX();
  // The points must run from keel to sheer, because the area measurement takes index 0 of the
  // resulting line as the centreline point.
  const TMVector Points[6] = {{X, 0, FSectionTc},
                              KeelFlatPoint(),
                              FDiagonal1->GetPosition(FIndex),
                              FDiagonal2->GetPosition(FIndex),
                              FDiagonal3->GetPosition(FIndex),
                              {X, FSectionDeck, FSectionFreeboard}};
  for (int I = 0; I < 6; ++I) {
    TRPoint P(Points[I]);
    FCurve->SetPoint(I, P);
  }
  // The knots are recalculated after all six points are in place and before the curve is sampled
  // for its area.
  FCurve->CalcKnot();
  CalculateArea();
}

void TSection::CalculateArea() {
  FCurve->SetSegments(20);
  std::unique_ptr<TPolyline> Half = FCurve->ResultLine();
  // Both sides: the half section back from the sheer to the point after the keel, then from the
  // keel out to the other sheer, closed on the first point.
  TPolyline Full;
  const int N = Half->Count();
  // Stops at 1 because the second loop adds the keel point itself; a half line of 21 points gives
  // 20 + 21 = 41, and 42 once closed.
  for (int I = N - 1; I >= 1; --I) {
    const TRPoint* P = Half->GetPoint(I);
    Full.Add(P->X, P->Y, P->Z);
  }
  for (int I = 0; I < N; ++I) {
    const TRPoint* P = Half->GetPoint(I);
    Full.Add(P->X, -P->Y, P->Z);
  }
  // Cleared first, so a section that lies wholly above the waterline reports zeros and not the
  // results of the previous build.
  FCalculatedArea = FCalculatedBwl = FCalculatedTc = 0;
  if (Full.Count() >= 3) {
    const TRPoint* First = Full.GetPoint(0);
    Full.Add(First->X, First->Y, First->Z);
    TUnderwaterSectionIterator Iterator(WaterplaneAtDraught(FTc), Full);
    if (Iterator.Immersed()) {
      TSectionSummary Summary;
      EvaluateSectionSummary(Iterator, Summary);
      // The sign of the area depends on the direction in which the contour is walked; the searches
      // compare it with a positive target.
      FCalculatedArea = std::fabs(Summary.Area);
      FCalculatedTc = Summary.Size.MinZ;
      FCalculatedBwl = CalculateWaterlineSummary(Iterator).Bwl;
    }
  }
  // The coefficient divides by the design breadth, not the measured one: area 1.4 with
  // half-breadth 2 and depth 0.5 gives 1.4 / 2 = 0.7.
  const double Depth = FTc - FSectionTc;
  FCalculatedCX = (Depth != 0 && FSectionWaterline != 0) ? FCalculatedArea / (2 * FSectionWaterline * Depth) : 0;
}

// ---------------------------------------------------------------------------------------------
// Midship and quarter sections

void TTangentSection::BuildSection() {
  // Checked here as well, since the positions are read before the base class gets to make its own
  // check.
  if (!FDiagonal1 || !FDiagonal2 || !FDiagonal3)
    throw Exception("TSection.BuildSection - Section has no diagonals");
  const TMVector D2 = FDiagonal2->GetPosition(FIndex);
  const TMVector D3 = FDiagonal3->GetPosition(FIndex);
  // Adding two unit vectors gives the direction midway between the chords on either side of the
  // second point, whatever their lengths.
  const TMVector Tangent = Unit(Add(Unit(Sub(D3, D2)), Unit(Sub(D2, KeelFlatPoint()))));
  const TMVectorLine First = FDiagonal1->Line(FIndex);
  const TMVector P = PointOnLineClosestToLine(First, TMVectorLine{D2, Tangent});
  const double D = DistanceBetweenPoints(P, First.Base);
  // The cap keeps the first point from sliding below the keel height when the tangent meets the
  // diagonal far down.
  SetDiagonal1Offset(std::min(D, Diagonal1BottomOffset()));
  TSection::BuildSection();
}

// Two nested searches: each trial of the second offset, which governs the area, first refits the
// third offset to the waterline breadth. The area handed to the outer search therefore belongs to
// a section that has already been fitted in breadth.
void TMidSection::DoUpdate() {
  DoMessage("Updating Mid Section");
  MarluneFindValue(fvoGuardBrackets | fvoFinalEvaluation, Diagonal2WaterlineOffset(), Diagonal2BottomOffset(),
                   FSectionArea, [this](double V2) {
                     SetDiagonal2Offset(V2);
                     MarluneFindValue(fvoGuardBrackets | fvoFinalEvaluation, Diagonal3WaterlineOffset(),
                                      Diagonal3BottomOffset(), FSectionWaterline, [this](double V3) {
                                        SetDiagonal3Offset(V3);
                                        BuildSection();
                                        // Halved because the target is a half-breadth while the
                                        // measured value spans both sides.
                                        return FCalculatedBwl / 2;
                                      });
                     return FCalculatedArea;
                   });
}

void TQuarterSection::DoUpdate() {
  if (FIndex == 5)
    DoMessage("Updating Aft Quarter Section");
  else if (FIndex == 15)
    DoMessage("Updating Forward Quarter Section");
  // The third diagonal's offset read from the fitted diagonal is pinned as a defining point.
  SetDiagonal3Offset(Diagonal3Offset());
  // With the third offset held, the second is the one unknown; the first follows from it through
  // the tangent construction in BuildSection.
  MarluneFindValue(fvoGuardBrackets | fvoFinalEvaluation, Diagonal2WaterlineOffset(), Diagonal2BottomOffset(),
                   FSectionArea, [this](double V2) {
                     SetDiagonal2Offset(V2);
                     BuildSection();
                     return FCalculatedArea;
                   });
  // Has to follow the search, when the calculated area is that of the last section built.
  SetSectionArea(FCalculatedArea);
}

// ---------------------------------------------------------------------------------------------
// TApSection

void TApSection::DoUpdate() {
  // No search is needed here: the first point sits at its diagonal's base, the second at waterline
  // height, and the third where the flare line passes closest to its diagonal.
  DoMessage("Update Ap");
  SetDiagonal1Offset(0);
  SetDiagonal2Offset(Diagonal2WaterlineOffset());
  const double F = FFlareAngle * MarluneDegreesToRadians;
  // The line runs down and inward from the sheer, with the flare measured from the vertical: 0
  // degrees goes straight down, 30 degrees gives the direction (0, -0.5, -0.866).
  const TMVectorLine Flare{{SectionX(), FSectionDeck, FSectionFreeboard}, {0, -std::sin(F), -std::cos(F)}};
  const TMVectorLine Third = FDiagonal3->Line(FIndex);
  const TMVector P = PointOnLineClosestToLine(Third, Flare);
  SetDiagonal3Offset(DistanceBetweenPoints(P, Third.Base));
  TSection::BuildSection();
}

// ---------------------------------------------------------------------------------------------
// TTransom

TTransom::TTransom() = default;
TTransom::~TTransom() = default;

// The transom merely refers to its diagonals, so they must outlive it or be replaced before they
// are destroyed.
void TTransom::SetDiagonal1(TDiagonal* Value) {
  if (FDiagonal1 != Value) {
    FDiagonal1 = Value;
    Invalidate();
  }
}

void TTransom::SetDiagonal2(TDiagonal* Value) {
  if (FDiagonal2 != Value) {
    FDiagonal2 = Value;
    Invalidate();
  }
}

void TTransom::SetDiagonal3(TDiagonal* Value) {
  if (FDiagonal3 != Value) {
    FDiagonal3 = Value;
    Invalidate();
  }
}

// The angle is taken from the vertical: 45 degrees with FreeAft 1.2 and TransomHeight 0.2 gives a
// run of 1.
double TTransom::Run() const { return std::tan(FTransomAngle * MarluneDegreesToRadians) * (FFreeAft - FTransomHeight); }

// The second and third points differ in Y alone, so the plane stands square to the centre plane.
// The three points must be distinct, which requires a nonzero BTransom.
TMPlane TTransom::Plane() const {
  const double Run = this->Run();
  return PlaneThroughThreePoints({0, 0, FTc + FTransomHeight}, {Run, 0, FTc + FFreeAft},
                                 {Run, FBTransom / 2, FTc + FFreeAft});
}

TMVector TTransom::DiagonalIntersection(const TDiagonal& ADiagonal) const {
  TDiagonalLeastSquares Fit;
  for (int I = 0; I <= 10; ++I)
    Fit.Add(ADiagonal.GetPosition(I));
  TMVector Result;
  try {
    Result = Fit.F(Plane());
  } catch (const std::exception&) {
    return {0, 0, 0};
  }
  const double Bottom = FTc + FTransomHeight;
  // A crossing on the negative side collapses to the transom's bottom point on the centre plane.
  if (Result.Y < 0)
    Result = {0, 0, Bottom};
  // Y is kept while the point is lifted: with the bottom at 0.7, (0.1, 0.3, 0.5) becomes (0, 0.3,
  // 0.7).
  if (Result.Z < Bottom) {
    Result.X = 0;
    Result.Z = Bottom;
  }
  return Result;
}

void TTransom::DoUpdate() {
  DoMessage("Update Transom");
  if (!FDiagonal2 || !FDiagonal3)
    throw Exception("TTransom.DoUpdate - Transom has no diagonals");
  FCurve->SetOrder(4);
  const double Bottom = FTc + FTransomHeight;
  // The tripled first point makes the cubic start in a straight line from the transom bottom
  // towards the second diagonal's point.
  const TMVector Points[6] = {{0, 0, Bottom},
                              {0, 0, Bottom},
                              {0, 0, Bottom},
                              DiagonalIntersection(*FDiagonal2),
                              DiagonalIntersection(*FDiagonal3),
                              {Run(), FBTransom / 2, FTc + FFreeAft}};
  for (int I = 0; I < 6; ++I) {
    TRPoint P(Points[I]);
    FCurve->SetPoint(I, P);
  }
  FCurve->CalcKnot();
}

} // namespace hulvane
