/*
 * Holds floating-position records in a list and derives values between them by straight-line
 * blending. Add appends records in the order given, while FHeel and FindEquilibrium treat
 * neighbours in the list as neighbours in heel, so SortHeel has to run first when the heels are
 * out of order. FHeel blends whole records through InterpolateHydrostatics; FindEquilibrium works
 * on heel and GZLever alone. Marks for unbalanced positions sit in a second list keyed by heel
 * instead of index, and so survive sorting.
 */
#include "hydrostatics/HydrostaticsData.h"

#include "foundation/Formatting.h"
#include "foundation/InOutError.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace hulvane {

namespace {

// The two-product form gives exactly B at t = 1 for finite values, which A + t * (B - A) can miss
// by rounding. With A = 4, B = 8 and t = 0.25 it gives 3 + 2 = 5.
double Lerp(double A, double B, double t) { return (1 - t) * A + t * B; }

// t of HeelAngle between two heels; a pair of equal heels gives the first record.
double HeelFraction(double HeelAngle, double Heel0, double Heel1) {
  const double span = Heel1 - Heel0;
  // For heels 0.1 and 0.3 an angle of 0.15 gives 0.05 / 0.2 = 0.25. Without the test, equal heels
  // would divide by zero and spread infinities or NaN through the blended record.
  return span != 0 ? (HeelAngle - Heel0) / span : 0.0;
}

} // namespace

THydrostaticsSummary InterpolateHydrostatics(const THydrostaticsSummary& A,
                                             const THydrostaticsSummary& B, double t) {
  THydrostaticsSummary r;
  r.Waterplane.Normal.X = Lerp(A.Waterplane.Normal.X, B.Waterplane.Normal.X, t);
  r.Waterplane.Normal.Y = Lerp(A.Waterplane.Normal.Y, B.Waterplane.Normal.Y, t);
  r.Waterplane.Normal.Z = Lerp(A.Waterplane.Normal.Z, B.Waterplane.Normal.Z, t);
  r.Waterplane.Offset = Lerp(A.Waterplane.Offset, B.Waterplane.Offset, t);
  // Weight, I4X, I4Y, Tcf and FreeSurfaceMoment are deliberately not interpolated.
  double THydrostaticsSummary::*const fields[] = {
      &THydrostaticsSummary::MinX,       &THydrostaticsSummary::MinY,
      &THydrostaticsSummary::MinZ,       &THydrostaticsSummary::MaxX,
      &THydrostaticsSummary::MaxY,       &THydrostaticsSummary::MaxZ,
      &THydrostaticsSummary::Loa,        &THydrostaticsSummary::BMax,
      &THydrostaticsSummary::Lwl,        &THydrostaticsSummary::Bwl,
      &THydrostaticsSummary::Draught,    &THydrostaticsSummary::Depth,
      &THydrostaticsSummary::ImmersedDraught, &THydrostaticsSummary::Displacement,
      &THydrostaticsSummary::Volume,     &THydrostaticsSummary::X,
      &THydrostaticsSummary::Y,          &THydrostaticsSummary::Z,
      &THydrostaticsSummary::XPercent,   &THydrostaticsSummary::Cb,
      &THydrostaticsSummary::Cm,         &THydrostaticsSummary::Cp,
      &THydrostaticsSummary::Cwp,        &THydrostaticsSummary::CmImmersed,
      &THydrostaticsSummary::CbImmersed, &THydrostaticsSummary::SurfArea,
      &THydrostaticsSummary::WettedArea, &THydrostaticsSummary::MaxSecArea,
      &THydrostaticsSummary::WpArea,     &THydrostaticsSummary::Tpc,
      &THydrostaticsSummary::Mct,        &THydrostaticsSummary::BMT,
      &THydrostaticsSummary::BML,        &THydrostaticsSummary::KMT,
      &THydrostaticsSummary::KML,        &THydrostaticsSummary::GMT,
      &THydrostaticsSummary::GML,        &THydrostaticsSummary::Lcf,
      &THydrostaticsSummary::LcfPercent, &THydrostaticsSummary::XG,
      &THydrostaticsSummary::YG,         &THydrostaticsSummary::ZG,
      &THydrostaticsSummary::Heel,       &THydrostaticsSummary::Trim,
      &THydrostaticsSummary::TrimAngle,  &THydrostaticsSummary::TF,
      &THydrostaticsSummary::TA,         &THydrostaticsSummary::GZLever,
      &THydrostaticsSummary::GZArea};
  // The table decides what is blended: a numeric field added to the summary keeps its initial
  // value in the result until it is listed there.
  for (double THydrostaticsSummary::*f : fields)
    r.*f = Lerp(A.*f, B.*f, t);
  return r;
}

void THydrostaticsData::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index out of bounds (%d)", Index));
}

THydrostaticsSummary THydrostaticsData::GetHydrostatics(int Index) const {
  CheckIndex(Index);
  return FList[Index];
}

void THydrostaticsData::SetHydrostatics(int Index, const THydrostaticsSummary& Val) {
  CheckIndex(Index);
  FList[Index] = Val;
}

bool THydrostaticsData::Unbalanced(int Index) const {
  CheckIndex(Index);
  // Exact comparison is enough here, because SetUnbalanced stores the very value held in the
  // record. Records with the same heel share one mark.
  const double Heel = FList[size_t(Index)].Heel;
  return std::find(FUnbalancedHeels.begin(), FUnbalancedHeels.end(), Heel) != FUnbalancedHeels.end();
}

void THydrostaticsData::SetUnbalanced(int Index) {
  // The call to Unbalanced has checked the index by the time FList is read, and a heel that is
  // already marked is not stored twice.
  if (!Unbalanced(Index)) FUnbalancedHeels.push_back(FList[size_t(Index)].Heel);
}

void THydrostaticsData::Add(const THydrostaticsSummary& AHydrostatics) {
  FList.push_back(AHydrostatics);
}

THydrostaticsSummary THydrostaticsData::First() const { return GetHydrostatics(0); }

// An empty list asks for index -1, so the caller gets EListError and not a read outside the
// vector.
THydrostaticsSummary THydrostaticsData::Last() const { return GetHydrostatics(Count() - 1); }

void THydrostaticsData::SortHeel() {
  // A strict weak order even with heels that are not numbers, which would otherwise leave the
  // sort undefined.
  std::sort(FList.begin(), FList.end(),
            [](const THydrostaticsSummary& A, const THydrostaticsSummary& B) {
              if (std::isnan(A.Heel))
                return false;
              return std::isnan(B.Heel) || A.Heel < B.Heel;
            });
}

THydrostaticsSummary THydrostaticsData::FHeel(double HeelAngle) const {
  THydrostaticsSummary result;
  if (FList.empty())
    return result;
  if (FList.front().Heel >= HeelAngle)
    return FList.front();
  if (FList.back().Heel < HeelAngle)
    return FList.back();
  if (Count() == 2)
    return InterpolateHydrostatics(FList[0], FList[1],
                                   HeelFraction(HeelAngle, FList[0].Heel, FList[1].Heel));
  // Bisection; the interval shrinks at every pass, so it ends within log2(Count) passes.
  int lo = 0, hi = Count() - 1;
  // With three or more records, lo and hi are at least two apart at the start of a pass, so mid
  // falls strictly between them. The loop ends on neighbours, the pair that the blend needs.
  do {
    const int mid = (lo + hi) / 2;
    const double h = FList[mid].Heel;
    if (HeelAngle == h)
      return FList[mid];
    if (InRange(h, FList[lo].Heel, HeelAngle))
      hi = mid;
    else if (InRange(FList[hi].Heel, h, HeelAngle))
      lo = mid;
    else
      return result;
  } while (hi != lo + 1);
  return InterpolateHydrostatics(FList[lo], FList[hi],
                                 HeelFraction(HeelAngle, FList[lo].Heel, FList[hi].Heel));
}

bool THydrostaticsData::FindEquilibrium(int& Index, double& EquilibriumAngle) const {
  const int count = Count();
  if (count < 2)
    return false;
  int i = 0;
  // A record at exactly 0 counts as the lower one of the pair. A list with no heel above 0, or
  // none at or below it, has no such pair and gives false.
  while (i + 1 < count && !(FList[i].Heel <= 0 && 0 < FList[i + 1].Heel))
    ++i;
  if (i + 1 >= count)
    return false;

  auto gz = [&](int k) { return FList[k].GZLever; };
  bool found = false;
  int direction = 0;
  // The walk keeps one direction, so it ends within Count steps.
  while (true) {
    if (gz(i) <= 0 && 0 < gz(i + 1)) {
      found = true;
      break;
    }
    // A curve rising above zero has its crossing at smaller heels; one that lies below zero,
    // rising or falling, has it at larger heels (a list or an angle of loll).
    if (direction == 0)
      direction = gz(i + 1) > gz(i) && gz(i) > 0 ? -1 : 1;
    i += direction;
    if (i < 0 || i + 1 >= count)
      break;
  }
  if (!found) {
    // A curve that starts positive and rising: the equilibrium lies before the first record.
    if (gz(0) > 0 && gz(0) < gz(1))
      i = 0;
    else
      return false;
  }
  const THydrostaticsSummary& a = FList[i];
  const THydrostaticsSummary& b = FList[i + 1];
  // Both ways of getting here ensure b.GZLever > a.GZLever, so the divisor is positive. Heels 0
  // and 0.2 with levers -0.1 and 0.3 give 0.1 * 0.2 / 0.4 = 0.05. In the fallback the line is
  // extended backwards: levers 0.1 and 0.3 at the same heels give -0.1.
  EquilibriumAngle = a.Heel - a.GZLever * (b.Heel - a.Heel) / (b.GZLever - a.GZLever);
  Index = i;
  return true;
}

bool THydrostaticsData::FindEquilibrium(int& Index) const {
  double angle = 0;
  return FindEquilibrium(Index, angle);
}

bool THydrostaticsData::FindEquilibrium(double& EquilibriumAngle) const {
  int index = 0;
  return FindEquilibrium(index, EquilibriumAngle);
}

void THydrostaticsData::SetReferenceAttitudes(double AP, double XMid, double FP) {
  for (THydrostaticsSummary& s : FList)
    SetReferenceAttitude(s, AP, XMid, FP);
}

void THydrostaticsData::SetMaxDimensions(double ALoa, double ABMax) {
  for (THydrostaticsSummary& s : FList) {
    s.Loa = ALoa;
    s.BMax = ABMax;
  }
}

void THydrostaticsData::SaveToFile(const std::string& FileName) const {
  std::ofstream f(FileName, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!f)
    throw EInOutError(LastIOResultMessage());
  for (int i = 0; i < Count(); ++i) {
    const THydrostaticsSummary& s = FList[i];
    f << Format("%d, %0.3f, %0.3f, %0.3f, %0.3f, %0.3f, %0.3f, %0.3f", i, s.Heel,
                s.Displacement, s.X, s.Y, s.Z, s.BMT, s.BML)
      << '\n';
  }
  // Buffered text may meet a write error only at this point; the destructor would flush as well,
  // but without reporting the failure.
  f.flush();
  if (!f)
    throw EInOutError(LastIOResultMessage());
}

} // namespace hulvane
