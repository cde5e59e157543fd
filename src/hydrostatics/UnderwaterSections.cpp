#include "hydrostatics/UnderwaterSections.h"

#include "foundation/Exception.h"
#include "hydrostatics/ZtHydro.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hulvane {

namespace {

// The lateral direction in the waterplane: unit(N x X), written out in the usual order.
TMVector LateralDirection(const TMVector& N) {
  return NormaliseVector({0, N.Z, -N.Y});
}

double DepthBelow(const TMPlane& Plane, const TMVector& P) {
  return Plane.Offset - DotProduct(Plane.Normal, P);
}

// No outline of a real body has this many points; a walk that gets this far is not ending (an
// iterator fed coordinates that compare unequal to themselves) and is stopped with an error.
constexpr long long MaxOutlineSteps = 10000000;

class TOutlineStepGuard {
public:
  explicit TOutlineStepGuard(const char* AWhere) : FWhere(AWhere) {}
  void Step() {
    if (++FSteps > MaxOutlineSteps)
      throw Exception(std::string(FWhere) + " - The section outline does not end");
  }

private:
  const char* FWhere;
  long long FSteps = 0;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// TUnderwaterSectionIterator

TUnderwaterSectionIterator::TUnderwaterSectionIterator(const TMPlane& AWaterplane,
                                                       std::unique_ptr<IMVectorIterator> ASection)
    : FSectionIterator(std::move(ASection)), FWaterplane(AWaterplane) {
  if (!FSectionIterator)
    throw Exception("TUnderwaterSectionIterator.Create - no section");
  // The test leaves the section iterator at its end when no point is immersed; First relies on
  // that to find the section's last point.
  TMVector p = FSectionIterator->First();
  FImmersed = SideOfWaterplane(FWaterplane, p) <= 0;
  TOutlineStepGuard guard("TUnderwaterSectionIterator.Create");
  while (!FImmersed && !FSectionIterator->Done()) {
    guard.Step();
    p = FSectionIterator->Next();
    FImmersed = SideOfWaterplane(FWaterplane, p) <= 0;
  }
}

TUnderwaterSectionIterator::TUnderwaterSectionIterator(const TMPlane& AWaterplane,
                                                       const IHasMVectorIterator& ASection)
    : TUnderwaterSectionIterator(AWaterplane, ASection.Iterator()) {}

TMVector TUnderwaterSectionIterator::Crossing(const TMVector& A, const TMVector& B) const {
  // Only asked for points strictly on opposite sides, so the denominator is not zero.
  const double t =
      DepthBelow(FWaterplane, A) / DotProduct(FWaterplane.Normal, VectorSubtract(A, B));
  return InterpolateVectors(A, B, t);
}

TMVector TUnderwaterSectionIterator::First() {
  FClosed = false;
  FAtSectionPoint = false;
  if (FImmersed) {
    FCurrentPoint = FSectionIterator->First();
    FSectionPoint = FCurrentPoint;
    FLastPoint = FCurrentPoint;
    if (SideOfWaterplane(FWaterplane, FCurrentPoint) > 0) {
      AdvanceUnderwater();
      if (SideOfWaterplane(FWaterplane, FCurrentPoint) < 0 &&
          SideOfWaterplane(FWaterplane, FLastPoint) > 0)
        FCurrentPoint = Crossing(FLastPoint, FCurrentPoint);
    }
    FFirstPoint = FCurrentPoint;
    return FCurrentPoint;
  }
  // Clear of the water: the section iterator stands at its end, so this is the last point.
  FCurrentPoint = FSectionIterator->Next();
  FFirstPoint = FCurrentPoint;
  FClosed = true;
  return ProjectPointOntoPlane(FWaterplane, {FCurrentPoint.X, 0, 0});
}

void TUnderwaterSectionIterator::AdvanceUnderwater() {
  if (FSectionIterator->Done()) {
    FCurrentPoint = FFirstPoint;
    FClosed = true;
    return;
  }
  FLastPoint = FSectionPoint;
  FCurrentPoint = FSectionIterator->Next();
  TOutlineStepGuard guard("TUnderwaterSectionIterator.Next");
  while (!FSectionIterator->Done() && SideOfWaterplane(FWaterplane, FCurrentPoint) > 0 &&
         SideOfWaterplane(FWaterplane, FLastPoint) >= 0) {
    guard.Step();
    FLastPoint = FCurrentPoint;
    FCurrentPoint = FSectionIterator->Next();
  }
  if (FSectionIterator->Done() && SideOfWaterplane(FWaterplane, FCurrentPoint) > 0 &&
      SideOfWaterplane(FWaterplane, FLastPoint) >= 0) {
    FCurrentPoint = FFirstPoint;
    FClosed = true;
  }
  FSectionPoint = FCurrentPoint;
}

TMVector TUnderwaterSectionIterator::Next() {
  const TMVector sectionPoint = FSectionIterator->Current();
  // The section point that follows a crossing is returned once and then passed: comparing the
  // points alone would keep returning a point with an infinite coordinate, which never equals
  // itself.
  if (FAtSectionPoint || IdenticalVectors(FCurrentPoint, sectionPoint) ||
      SideOfWaterplane(FWaterplane, sectionPoint) >= 0) {
    FAtSectionPoint = false;
    AdvanceUnderwater();
    // Once the walk has closed on its first point it stays there: an outline whose last point
    // differs from its first would otherwise cross back and forth for ever.
    if (!FClosed) {
      const int sideCurrent = SideOfWaterplane(FWaterplane, FCurrentPoint);
      const int sideLast = SideOfWaterplane(FWaterplane, FLastPoint);
      if ((sideCurrent > 0 && sideLast < 0) || (sideCurrent < 0 && sideLast > 0))
        FCurrentPoint = Crossing(FLastPoint, FCurrentPoint);
    }
  } else {
    // A crossing was returned last and the section point after it lies below.
    FCurrentPoint = sectionPoint;
    FAtSectionPoint = true;
  }
  return FCurrentPoint;
}

bool TUnderwaterSectionIterator::Done() {
  if (!FSectionIterator->Done())
    return false;
  return FClosed || IdenticalVectors(FCurrentPoint, FFirstPoint);
}

// ---------------------------------------------------------------------------------------------
// Per-section routines

void EvaluateSectionSummary(IMVectorIterator& AIterator, TSectionSummary& ASection) {
  ASection.Clear();
  auto* underwater = dynamic_cast<TUnderwaterSectionIterator*>(&AIterator);
  TMVector lateral, normal;
  double offset = 0;
  if (underwater) {
    normal = underwater->Waterplane().Normal;
    offset = underwater->Waterplane().Offset;
    lateral = LateralDirection(normal);
  }
  double s = 0, sy = 0, sz = 0;
  double yMin = MaxDouble, yMax = -MaxDouble, depth = 0;
  TMVector previous = AIterator.First();
  auto visit = [&](const TMVector& p) {
    ASection.Size.Add(p);
    if (underwater) {
      const double y = DotProduct(lateral, p);
      yMin = std::min(yMin, y);
      yMax = std::max(yMax, y);
      depth = std::max(depth, offset - DotProduct(normal, p));
    }
  };
  visit(previous);
  TOutlineStepGuard guard("EvaluateSectionSummary");
  while (!AIterator.Done()) {
    guard.Step();
    const TMVector p = AIterator.Next();
    visit(p);
    const double e = previous.Y * p.Z - p.Y * previous.Z;
    s += e;
    sy += e * (previous.Y + p.Y);
    sz += e * (previous.Z + p.Z);
    previous = p;
  }
  ASection.Area = std::fabs(s) / 2;
  if (std::fabs(s) > 1e-9) {
    ASection.Y = sy / (3 * s);
    ASection.Z = sz / (3 * s);
  }
  if (underwater) {
    ASection.Beam = yMax - yMin;
    ASection.Depth = depth;
  } else {
    ASection.Beam = ASection.Size.MaxY - ASection.Size.MinY;
    ASection.Depth = ASection.Size.MaxZ - ASection.Size.MinZ;
  }
}

TWaterlineSummary CalculateWaterlineSummary(TUnderwaterSectionIterator& AIterator) {
  TWaterlineSummary result;
  const TMPlane& plane = AIterator.Waterplane();
  const TMVector lateral = LateralDirection(plane.Normal);
  TMVector a = AIterator.First();
  result.X = a.X;
  // Origin: the common point of the waterplane, the centre plane (normal D through the origin)
  // and the section plane X = a.X. D = unit(0, N.Z, -N.Y), so on the centre plane (Y, Z) is a
  // multiple k of (N.Y, N.Z), and the waterplane fixes k. A waterplane normal along X has no
  // such point; the station on the X axis stands in.
  {
    const TMVector n = plane.Normal;
    const double nyz = n.Y * n.Y + n.Z * n.Z;
    if (nyz > 0) {
      const double k = (plane.Offset - n.X * a.X) / nyz;
      result.Origin = {a.X, k * n.Y, k * n.Z};
    } else {
      result.Origin = {a.X, 0, 0};
    }
  }
  double l = 0, m = 0, i2 = 0;
  double lPos = 0, mPos = 0, iPos = 0, lNeg = 0, mNeg = 0, iNeg = 0;
  double yMin = MaxDouble, yMax = -MaxDouble;
  auto piece = [&](double u, double v) {
    const double d = v - u, mid = (u + v) / 2;
    const double moment2 = d * d * d / 12 + d * mid * mid;
    l += d;
    m += d * mid;
    i2 += moment2;
    if (d < 0) {
      lNeg -= d;
      mNeg -= d * mid;
      iNeg -= moment2;
    } else if (d > 0) {
      lPos += d;
      mPos += d * mid;
      iPos += moment2;
    }
    yMin = std::min({yMin, u, v});
    yMax = std::max({yMax, u, v});
  };
  bool aOnPlane = IsOnWaterplane(plane, a);
  TOutlineStepGuard guard("CalculateWaterlineSummary");
  while (!AIterator.Done()) {
    guard.Step();
    const TMVector b = AIterator.Next();
    const bool bOnPlane = IsOnWaterplane(plane, b);
    if (aOnPlane && bOnPlane) {
      const double ya = DotProduct(lateral, a), yb = DotProduct(lateral, b);
      if ((yb > 0 && ya < 0) || (yb < 0 && ya > 0)) {
        piece(ya, 0);
        piece(0, yb);
      } else {
        piece(ya, yb);
      }
    }
    a = b;
    aOnPlane = bOnPlane;
  }
  // Out and back along the same waterline sums to nothing: take one way.
  if (std::fabs(l) < 1e-10 && lPos > 0 && std::fabs(lPos - lNeg) < 1e-10) {
    result.Length = lPos;
    result.Arm = m / lPos;
    result.ArmSum = mPos;
    result.Arm2Sum = iPos;
  } else {
    result.Length = std::fabs(l);
    result.ArmSum = l < 0 ? -m : m;
    result.Arm2Sum = l < 0 ? -i2 : i2;
    result.Arm = l != 0 ? m / l : 0;
  }
  if (yMax >= yMin)
    result.Bwl = yMax - yMin;
  return result;
}

double SectionWettedGirth(TUnderwaterSectionIterator& AIterator) {
  const TMPlane& plane = AIterator.Waterplane();
  double girth = 0;
  TMVector a = AIterator.First();
  bool aOnPlane = IsOnWaterplane(plane, a);
  TOutlineStepGuard guard("SectionWettedGirth");
  while (!AIterator.Done()) {
    guard.Step();
    const TMVector b = AIterator.Next();
    const bool bOnPlane = IsOnWaterplane(plane, b);
    if (!(aOnPlane && bOnPlane))
      girth += DistanceBetweenPoints(a, b);
    a = b;
    aOnPlane = bOnPlane;
  }
  return girth;
}

double SectionImmersion(TUnderwaterSectionIterator& AIterator) {
  return MaxDepthBelowPlane(AIterator, AIterator.Waterplane());
}

double MaxDepthBelowPlane(IMVectorIterator& AIterator, const TMPlane& APlane) {
  double result = -MaxDouble;
  result = std::max(result, DepthBelow(APlane, AIterator.First()));
  TOutlineStepGuard guard("MaxDepthBelowPlane");
  while (!AIterator.Done()) {
    guard.Step();
    result = std::max(result, DepthBelow(APlane, AIterator.Next()));
  }
  return result;
}

} // namespace hulvane
