/*
 * Finds the bulb on a hull's stem curve and reshapes it by moving curve points, along X to reach a
 * new length or in Y to reach a new section area. Both changes depend on a search that picks the
 * stem curve, brackets the extremes of X on its B-spline and locates the forefoot; nothing moves
 * unless the bulb and the forefoot were found. The root and forefoot then decide which points
 * belong to the bulb, those points are scaled, and the curves are updated. Each scale is relative
 * to the last length or area set, so successive changes build on one another.
 */
#include "transform/crossnet/CFTBulb.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetNode.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/Curve.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

// ---------------------------------------------------------------------------------------------
// TBulbStemSearch

double TBulbStemSearch::Minima(double T) const { return FBSpline.Derivatives(T).Q.X; }

double TBulbStemSearch::Maxima(double T) const { return -Minima(T); }

// Walks the knot spans in order of T and compares the sign of dX/dT at neighbouring samples: a
// change from falling to rising X brackets the root, from rising to falling the tip. An order
// below 2, or fewer points than the order, fails before ARoot or ATip is written.
bool SearchBulb(TBSpline& AStem, double AXMid, TMVector& ARoot, TMVector& ATip) {
  const int N = AStem.Count();
  const int K = AStem.Order();
  if (K < 2 || N < K) return false;
  const TBulbStemSearch Search(AStem);
  const double Span = std::max(AStem.dT(), 1e-12);
  bool HaveRoot = false, HaveTip = false, Ambiguous = false;
  double RootT = 0, TipT = 0;
  // A second bracket of the same extreme (a sample that falls exactly on it brackets it from
  // both sides) is no second bulb.
  auto Refine = [&](bool AIsTip, double A, double B) {
    double T = B;
    if (AIsTip)
      Brent(T, A, B, [&Search](double U) { return Search.Maxima(U); });
    else
      Brent(T, A, B, [&Search](double U) { return Search.Minima(U); });
    bool& Have = AIsTip ? HaveTip : HaveRoot;
    double& Where = AIsTip ? TipT : RootT;
    if (Have) {
      // Two brackets of one extreme refine to nearly the same T, so only a gap above a millionth
      // of the range counts as a second extreme. On a range of 0 to 2, results at 0.5 and 0.500001
      // are one, while 0.5 and 0.6 are ambiguous.
      if (std::fabs(T - Where) > Span * 1e-6) Ambiguous = true;
      return;
    }
    Have = true;
    Where = T;
    (AIsTip ? ATip : ARoot) = AStem.Derivatives(T).Q;
  };

  bool HavePrevious = false;
  double PrevT = 0, PrevX = 0, PrevDX = 0;
  auto Sample = [&](double T) {
    // The end of one span is the start of the next, so a repeated parameter is skipped.
    if (HavePrevious && T == PrevT) return;
    const TCurveDerivatives D = AStem.Derivatives(T);
    const double X = D.Q.X, DX = D.Qd.X;
    // A stretch where X does not change at all (a vertical stem) brackets nothing.
    if (HavePrevious && PrevX > AXMid && X > AXMid && !(PrevDX == 0 && DX == 0)) {
      if (PrevDX <= 0 && DX >= 0)
        Refine(false, PrevT, T);
      else if (PrevDX >= 0 && DX <= 0)
        Refine(true, PrevT, T);
    }
    // Stored also for samples aft of AXMid, so that a bracket spans two neighbouring samples and
    // not a gap between them.
    HavePrevious = true;
    PrevT = T;
    PrevX = X;
    PrevDX = DX;
  };

  Sample(AStem.MinT());
  // Knots K - 1 to N bound the range of the curve; repeated knots give empty spans, which are
  // passed over. A span from 0 to 3 is sampled at 0, 1, 2 and 3.
  for (int I = K; I <= N; ++I) {
    const double A = AStem.Knot(I - 1), B = AStem.Knot(I);
    if (!(B > A)) continue;
    for (int S = 0; S <= 3; ++S) Sample(A + (B - A) * S / 3.0);
  }
  return HaveRoot && HaveTip && !Ambiguous;
}

// ---------------------------------------------------------------------------------------------
// TCNBulbFeatures

namespace {

bool IsOneOf(TCNCurve* ACurve, TCNCurves& ACurves) {
  if (!ACurve) return false;
  for (int I = 0; I < ACurves.Count(); ++I)
    if (ACurves.GetCurve(I) == ACurve) return true;
  return false;
}

// The stem curve of the forward region: the only one, or the first that crosses the plane at
// half the stems' height forward of AXMid.
TCNCurve* ChooseStemCurve(TCNCurves& AStems, double AXMid) {
  // A single stem is taken without the crossing test; whether it carries a bulb is left to
  // SearchBulb.
  if (AStems.Count() == 1) return AStems.GetCurve(0);
  if (AStems.Count() == 0) return nullptr;
  const TMaxMin Box = AStems.Size();
  const TMPlane Plane{{0, 0, 1}, (Box.MaxZ + Box.MinZ) / 2};
  for (int I = 0; I < AStems.Count(); ++I) {
    TCNCurve* C = AStems.GetCurve(I);
    if (!C) continue;
    auto Crossings = BSplinePlaneIntersections(Plane, C->BSpline().BSpline());
    if (!Crossings) continue;
    for (int J = 0; J < Crossings->Count(); ++J)
      if (Crossings->GetPoint(J)->X > AXMid) return C;
  }
  return nullptr;
}

// The first reference point of the flat of bottom forward of AXMid that lies on a stem curve,
// directly or through the vertex it follows.
bool FindForefoot(TCNCurve& AFlatOfBottom, TCNCurves& AStems, double AXMid, TMVector& AForefoot) {
  for (int I = 0; I < AFlatOfBottom.Count(); ++I) {
    TCNPoint* P = AFlatOfBottom.GetPoint(I);
    if (P->Position().X <= AXMid) continue;
    auto* Reference = dynamic_cast<TCNCurveReferencePoint*>(P);
    if (!Reference) continue;
    if (IsOneOf(Reference->ReferencedCurve(), AStems)) {
      AForefoot = P->Position();
      return true;
    }
    // A point that follows another point may not name a stem itself, so the point it follows is
    // tested too, one step deep.
    if (auto* Index = dynamic_cast<TCNPointIndexReference*>(P)) {
      auto* Followed = dynamic_cast<TCNCurveReferencePoint*>(Index->ReferencedPoint());
      if (Followed && IsOneOf(Followed->ReferencedCurve(), AStems)) {
        AForefoot = P->Position();
        return true;
      }
    }
  }
  return false;
}

// The curves' override-elastic flags, set while the bulb's points move and cleared however the
// move ends.
class TOverrideElastic {
public:
  explicit TOverrideElastic(TCNNodes& ANodes) {
    for (int I = 0; I < ANodes.Count(); ++I)
      if (auto* C = dynamic_cast<TCNCurve*>(ANodes.GetNode(I))) {
        C->SetOverrideElastic(true);
        FCurves.push_back(C);
      }
  }
  ~TOverrideElastic() {
    for (TCNCurve* C : FCurves) C->SetOverrideElastic(false);
  }
  // Not copyable: the end of a copy would clear the flags while the move still needs them.
  TOverrideElastic(const TOverrideElastic&) = delete;
  TOverrideElastic& operator=(const TOverrideElastic&) = delete;

private:
  std::vector<TCNCurve*> FCurves;
};

} // namespace

void TCNBulbFeatures::Search() {
  // Cleared first, so that an early return leaves the features invalid. FStemCurve can be set
  // while FValid is still false.
  FValid = false;
  FStemCurve = nullptr;
  if (!FTopology) return;
  const TMaxMin& Size = FTopology->Size();
  FXMid = (Size.MaxX + Size.MinX) / 2;
  TCNHullSurfaceForward& Forward = FTopology->Forward();
  FStemCurve = ChooseStemCurve(Forward.FStem, FXMid);
  if (!Forward.FFlatOfBottom || !FStemCurve) return;
  const bool Bulb = SearchBulb(FStemCurve->BSpline().BSpline(), FXMid, FBulbRoot, FBulbTip);
  const bool Forefoot = FindForefoot(*Forward.FFlatOfBottom, Forward.FStem, FXMid, FForefoot);
  FValid = Bulb && Forefoot;
}

bool TCNBulbFeatures::InBulb(const TMVector& APoint) const {
  const TMVector Up{0, 1, 0};
  // Below the line rising at 30 degrees forward from the root...
  const TMVector U{std::sqrt(3.0) / 2, 0, 0.5};
  // The product is (0.5, 0, -0.866), which points forward and down: a point 1 forward of the root
  // lies 0.5 on the positive side, a point 1 above it 0.866 on the negative side.
  const TMVector N1 = vecmath::Unit(vecmath::Cross(Up, U));
  // ...and forward of the line from the forefoot to the root.
  const TMVector N2 = vecmath::Unit(vecmath::Cross(Up, vecmath::Sub(FBulbRoot, FForefoot)));
  const TMPlane Plane1{N1, vecmath::Dot(N1, FBulbRoot)};
  const TMPlane Plane2{N2, vecmath::Dot(N2, FBulbRoot)};
  // With root and forefoot at the same X and Z there is no line between them, so no point counts
  // as bulb.
  if (vecmath::IsZero(N2)) return false;
  return SideOfPlane(Plane1, APoint, 1e-9) == 1 && SideOfPlane(Plane2, APoint, 1e-9) == 1;
}

// The image is taken of the current position, so repeated calls accumulate. InBulb reads FBulbRoot
// and FForefoot, which must therefore stay unchanged between the rounds of one change. The curves
// are updated only after the last point has moved.
void TCNBulbFeatures::MoveBulbPoints(const TTransformationFunction& AImage) {
  for (int I = 0; I < FNodes->Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(FNodes->GetNode(I)))
      for (int J = 0; J < C->Count(); ++J) {
        TCNPoint* P = C->GetPoint(J);
        const TMVector Position = P->Position();
        if (InBulb(Position)) P->SetPosition(AImage(Position));
      }
  UpdateCurves();
}

void TCNBulbFeatures::UpdateCurves() {
  for (int I = 0; I < FNodes->Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(FNodes->GetNode(I))) C->Update();
}

// ---------------------------------------------------------------------------------------------
// TCNBulbLengthTransformation

double BulbHingeX(const TMVector& ARoot, const TMVector& AForefoot, double AZ) {
  // Gives the root's X at the root's height and the forefoot's X at the forefoot's. With the root
  // at X 100, Z 4 and the forefoot at X 98, Z 0, a height of 2 gives 100 - 2 / 4 * 2 = 99. Nearly
  // equal heights would make the division blow up.
  if (std::fabs(ARoot.Z - AForefoot.Z) < 1e-9) return ARoot.X;
  return ARoot.X + (AZ - ARoot.Z) / (ARoot.Z - AForefoot.Z) * (ARoot.X - AForefoot.X);
}

TCNBulbLengthTransformation::TCNBulbLengthTransformation(TCNNodes* ANodes, TCNMonohullTopology* AMonohullTopology)
    : TCNBulbFeatures(ANodes, AMonohullTopology) {
  Update();
}

void TCNBulbLengthTransformation::Update() {
  Search();
  if (!FValid) return;
  FBulbLength = FBulbTip.X - FBulbRoot.X;
  FLastBulbLength = FBulbLength;
}

// Each round scales the points from the length last commanded to the next one, updates the curves
// and measures the bulb again on the stem. The measured length can differ from the commanded one,
// because root and tip are extremes of the curve and not points that are moved directly; the
// command is corrected by that difference until the target is met.
void TCNBulbLengthTransformation::Change(double ANewBulbLength) {
  if (!FValid || !FNodes) return;
  // Copies of the bulb before the first round. The members are written only after the loop, which
  // keeps the hinge and the bulb's boundary the same in each round.
  const TMVector R = FBulbRoot, F = FForefoot, Tip = FBulbTip;
  auto Hinge = [R, F](double Z) { return BulbHingeX(R, F, Z); };
  const double Target = ANewBulbLength;
  double Lambda = Target;
  TMVector NewRoot = R, NewTip = Tip;
  {
    TOverrideElastic Flags(*FNodes);
    for (int Iteration = 1; Iteration <= 31; ++Iteration) {
      const double Last = FLastBulbLength;
      const double Step = Lambda;
      MoveBulbPoints([&](const TMVector& P) {
        const double X0 = Hinge(P.Z);
        const double Reach = Tip.X - X0;
        if (std::fabs(Reach) < 1e-12) return P;
        const double D = (Last + R.X - X0) / Reach;
        // D undoes the last command and E applies the new one. With the root at 100 and a change
        // from 5 to 6, the scale at the root's height is 6 / 5; where the hinge is at 99 it is 7 /
        // 6, so X 105 goes to 106 at either height.
        const double E = (Step + R.X - X0) / Reach;
        if (std::fabs(D) < 1e-12) return P;
        return TMVector{X0 + (E / D) * (P.X - X0), P.Y, P.Z};
      });
      if (!SearchBulb(FStemCurve->BSpline().BSpline(), FXMid, NewRoot, NewTip))
        throw Exception(Format("TCNBulbLengthTransformation.Change - The bulb of stem %s is lost at a length of %0.3f",
                               FStemCurve->Name(), Step));
      const double Calculated = NewTip.X - NewRoot.X;
      FLastBulbLength = Step;
      // Carries the error into the next command: for a target of 6, a command of 6 that measures
      // 5.8 is followed by 6.2. The console line below already prints this next command.
      Lambda = Target - (Calculated - Step);
      GlobalConsole->Writeln(Format("%d: dBulbLength:%0.3f  CalculatedBulbLength: %0.3f InputBulbLength: %0.3f",
                                    Iteration, Calculated - Target, Calculated, Lambda));
      if (std::fabs(Calculated - Target) < 1e-4) break;
    }
  }
  // Reached after convergence or after the last round, so FBulbLength is the measured length,
  // while FLastBulbLength keeps the command that the next change starts from.
  FBulbRoot = NewRoot;
  FBulbTip = NewTip;
  FBulbLength = NewTip.X - NewRoot.X;
}

void TCNBulbLengthTransformation::Draw(IGraphics& View) {
  for (const TMVector& P : {FBulbRoot, FBulbTip, FForefoot}) View.EditHandle(P.X, P.Y, P.Z, eiCircle);
}

// ---------------------------------------------------------------------------------------------
// TCNBulbAreaTransformation

TCNBulbAreaTransformation::TCNBulbAreaTransformation(TCNNodes* ANodes, TCNMonohullTopology* AMonohullTopology,
                                                     THullRepresentation* ARepresentation)
    : TCNBulbFeatures(ANodes, AMonohullTopology), FRepresentation(ARepresentation) {
  Update();
}

void TCNBulbAreaTransformation::Update() {
  FBulbArea = 0;
  Search();
  if (!FValid) return;
  MeasureArea();
}

// Cuts the section at the root's X along the root's height, then takes the area of what remains by
// the shoelace sum. Without a usable section the values stay 0, which makes Change raise.
void TCNBulbAreaTransformation::MeasureArea() {
  FBulbArea = 0;
  FBulbAreaCoefficent = 0;
  FBulbAreaLast = 0;
  if (!FRepresentation) return;
  std::unique_ptr<TPolyline> Section = FRepresentation->GenerateCalculationSection(FBulbRoot.X);
  if (!Section || Section->Count() < 3) return;
  // The closed outline clipped to the part at or below the root's height.
  const double Height = FBulbRoot.Z;
  std::vector<TMVector> Below;
  const int N = Section->Count();
  for (int I = 0; I < N; ++I) {
    const TRPoint* A = Section->GetPoint(I);
    const TRPoint* B = Section->GetPoint((I + 1) % N);
    const bool AIn = A->Z <= Height, BIn = B->Z <= Height;
    if (AIn) Below.push_back({A->X, A->Y, A->Z});
    if (AIn != BIn) {
      // The two ends lie on different sides of the height, so the divisor is never 0. The triangle
      // (0,0), (2,4), (0,4) in Y and Z cut at height 2 leaves (0,0), (1,2), (0,2).
      const double S = (Height - A->Z) / (B->Z - A->Z);
      Below.push_back({A->X + S * (B->X - A->X), A->Y + S * (B->Y - A->Y), Height});
    }
  }
  if (Below.size() < 3) return;
  double Twice = 0;
  TMaxMin Box;
  for (size_t I = 0; I < Below.size(); ++I) {
    const TMVector& A = Below[I];
    const TMVector& B = Below[(I + 1) % Below.size()];
    Twice += A.Y * B.Z - B.Y * A.Z;
    Box.Add(A);
  }
  // The sign of the sum depends on the direction of the outline, hence the absolute value. The cut
  // triangle above sums to 2, an area of 1; its box is 1 by 2, a coefficient of 0.5.
  FBulbArea = std::fabs(Twice) / 2;
  FBulbAreaLast = FBulbArea;
  const double BoxArea = (Box.MaxY - Box.MinY) * (Box.MaxZ - Box.MinZ);
  FBulbAreaCoefficent = BoxArea > 0 ? FBulbArea / BoxArea : 0;
}

void TCNBulbAreaTransformation::Change(double ANewBulbArea) {
  if (!FValid || !FNodes) return;
  if (FBulbAreaLast == 0)
    throw Exception("TCNBulbAreaTransformation.Change - The bulb has no area at its root to scale");
  if (ANewBulbArea < 0)
    throw Exception(Format("TCNBulbAreaTransformation.Change - A bulb area of %0.3f is not possible", ANewBulbArea));
  // Area grows in proportion to breadth when heights stay: from 8 to 12 scales Y by 1.5. A later
  // return to 8 uses 8 / 12, because FBulbAreaLast follows the target while FBulbArea keeps the
  // measured value. After a target of 0 a further change raises.
  const double Ratio = ANewBulbArea / FBulbAreaLast;
  {
    TOverrideElastic Flags(*FNodes);
    MoveBulbPoints([Ratio](const TMVector& P) { return TMVector{P.X, P.Y * Ratio, P.Z}; });
  }
  FBulbAreaLast = ANewBulbArea;
}

} // namespace hulvane
