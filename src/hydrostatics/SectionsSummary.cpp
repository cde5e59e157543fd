#include "hydrostatics/SectionsSummary.h"

#include "foundation/Exception.h"
#include "foundation/Formatting.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace hulvane {

namespace {

constexpr double CoincidenceTolerance = 0.0001; // sections closer than this split the groups
constexpr double PlateauTolerance = 0.01;       // areas equal to the largest within this

void RaiseIndex(int Index) { throw Exception(Format("List index out of bounds (%d)", Index)); }

// A part coefficient; a part of zero length or a curve of zero area gives 0, not a NaN.
double PartCoefficient(double Volume, double Area, double Length) {
  const double d = Area * Length;
  if (!(std::fabs(d) > 1e-9) || !std::isfinite(d))
    return 0;
  return Volume / d;
}

TSectionSummary MovedTo(const TSectionSummary& ASection, double X) {
  TSectionSummary s = ASection;
  s.X = X;
  s.Size.MaxX = X;
  s.Size.MinX = X;
  return s;
}

} // namespace

TSectionsSummary::TSectionsSummary(const TMPlane& AWaterplane)
    : FWaterplaneDefined(true), FWaterplane(AWaterplane) {}

// ---------------------------------------------------------------------------------------------
// The list

void TSectionsSummary::Assign(const TSectionsSummary& ASectionsSummary) {
  if (&ASectionsSummary == this)
    return;
  Clear();
  for (const auto& s : ASectionsSummary.FList)
    Add(*s);
}

PSectionSummary TSectionsSummary::GetSection(int Index) const {
  if (Index < 0 || Index >= Count())
    RaiseIndex(Index);
  return FList[Index].get();
}

void TSectionsSummary::Add(const TSectionSummary& ASection) {
  FList.push_back(std::make_unique<TSectionSummary>(ASection));
}

void TSectionsSummary::Insert(int Index, const TSectionSummary& ASection) {
  if (Index < 0 || Index > Count())
    RaiseIndex(Index);
  FList.insert(FList.begin() + Index, std::make_unique<TSectionSummary>(ASection));
}

void TSectionsSummary::Delete(int Index) {
  if (Index < 0 || Index >= Count())
    RaiseIndex(Index);
  FList.erase(FList.begin() + Index);
}

PSectionSummary TSectionsSummary::First() const { return GetSection(0); }
PSectionSummary TSectionsSummary::Last() const { return GetSection(Count() - 1); }

// ---------------------------------------------------------------------------------------------
// Preparing the list

void TSectionsSummary::InsertWaterlineEnds() {
  for (int i = Count() - 2; i >= 0; --i) {
    const TSectionSummary& a = *FList[i];
    const TSectionSummary& b = *FList[i + 1];
    if (!((a.Immersion > 0 && b.Immersion < 0) || (a.Immersion < 0 && b.Immersion > 0)))
      continue;
    const double t = a.X == b.X ? 0 : -a.Immersion / (b.Immersion - a.Immersion);
    TSectionSummary end;
    end.Area = 0;
    end.X = a.X + t * (b.X - a.X);
    end.Size.Clear();
    end.Size.MaxX = end.X;
    end.Size.MinX = end.X;
    end.Waterline.X = a.Waterline.X + t * (b.Waterline.X - a.Waterline.X);
    end.Waterline.Origin = InterpolateVectors(a.Waterline.Origin, b.Waterline.Origin, t);
    end.Immersion = 0;
    Insert(i + 1, end);
  }
}

void TSectionsSummary::DeleteDrySections() {
  std::erase_if(FList, [](const std::unique_ptr<TSectionSummary>& s) { return s->Immersion < 0; });
}

void TSectionsSummary::CalculateSectionMultipliers() {
  for (auto& s : FList)
    s->Multiplier = 0;
  const int n = Count();
  if (n < 2)
    return;
  auto x = [this](int k) { return FList[k]->X; };
  if (n == 2) {
    FList[0]->Multiplier = FList[1]->Multiplier = std::fabs(x(1) - x(0)) / 2;
    return;
  }
  const int last = n - 1;
  int s = 0;
  // Every group ends further on than it started, so there are at most n groups.
  for (int group = 0; group < n; ++group) {
    int i = s;
    for (int j = i + 1; j <= last; ++j) {
      if (x(i) + CoincidenceTolerance > x(j)) {
        i = s = j; // coincides with the group start: the group starts here
        continue;
      }
      if (x(j - 1) + CoincidenceTolerance > x(j))
        break; // coincides with its predecessor: the group ends before it
      const int strips = j - i;
      if (strips == 2) {
        const double tenth = 0.1 * std::fabs(x(i + 2) - x(i));
        if (x(i + 1) - x(i) < tenth || x(i + 2) - x(i + 1) < tenth) {
          s = i + 1;
          break;
        }
      } else if (strips == 3) {
        const double tenth = 0.1 * std::fabs(x(i + 3) - x(i));
        if (x(i + 1) - x(i) < tenth || x(i + 2) - x(i + 1) < tenth ||
            x(i + 3) - x(i + 2) < tenth) {
          s = i + 2;
          break;
        }
      }
      s = j;
      // Two strips end a group unless one strip would be left over at the end.
      if ((s - i == 2 && s != last - 1) || s - i == 3)
        break;
    }
    if (s < i)
      throw Exception("TSectionsSummary.CalculateSectionMultipliers - Incorrect configuration of "
                      "sections for Muliplier calculation");
    const int strips = s - i;
    if (strips == 1) {
      const double h = x(s) - x(i);
      FList[i]->Multiplier += h / 2;
      FList[s]->Multiplier += h / 2;
    } else if (strips == 2) {
      // The weights that integrate 1, x and x^2 exactly (Simpson's rule for equal spacing).
      const double h1 = x(i + 1) - x(i), h2 = x(i + 2) - x(i + 1);
      const double m1 = (h2 * h2 - h1 * h1) / 2;
      const double m2 = (h1 * h1 * h1 + h2 * h2 * h2) / 3;
      const double delta = h1 * h2 * (h1 + h2);
      const double w0 = (h2 * m2 - h2 * h2 * m1) / delta;
      const double w2 = (h1 * m2 + h1 * h1 * m1) / delta;
      FList[i]->Multiplier += w0;
      FList[i + 1]->Multiplier += h1 + h2 - w0 - w2;
      FList[i + 2]->Multiplier += w2;
    } else if (strips == 3) {
      // The weights that integrate 1, x, x^2 and x^3 exactly (the three-eighths rule for equal
      // spacing), with the origin at the second section: abscissae -h1, h2, h2 + h3.
      const double h1 = x(i + 1) - x(i), h2 = x(i + 2) - x(i + 1), h3 = x(i + 3) - x(i + 2);
      const double a = -h1, c = h2, d = h2 + h3;
      const double r1 = (d * d - h1 * h1) / 2;
      const double r2 = (d * d * d + h1 * h1 * h1) / 3;
      const double r3 = (d * d * d * d - h1 * h1 * h1 * h1) / 4;
      // Cramer's rule on [a c d; a^2 c^2 d^2; a^3 c^3 d^3] w = r.
      auto det = [](double a11, double a12, double a13, double a21, double a22, double a23,
                    double a31, double a32, double a33) {
        return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) +
               a13 * (a21 * a32 - a22 * a31);
      };
      const double a2 = a * a, c2 = c * c, d2 = d * d;
      const double a3 = a2 * a, c3 = c2 * c, d3 = d2 * d;
      const double D = det(a, c, d, a2, c2, d2, a3, c3, d3);
      const double wa = det(r1, c, d, r2, c2, d2, r3, c3, d3) / D;
      const double wc = det(a, r1, d, a2, r2, d2, a3, r3, d3) / D;
      const double wd = det(a, c, r1, a2, c2, r2, a3, c3, r3) / D;
      FList[i]->Multiplier += wa;
      FList[i + 1]->Multiplier += h1 + h2 + h3 - wa - wc - wd;
      FList[i + 2]->Multiplier += wc;
      FList[i + 3]->Multiplier += wd;
    }
    if (s >= last)
      return;
  }
}

void TSectionsSummary::CalculateWaterlineMultipliers() {
  for (auto& s : FList)
    s->Waterline.Multiplier = 0;
  // Measured between the waterline origins in space, so that an inclined waterplane is
  // integrated along itself.
  for (int i = 0; i + 1 < Count(); ++i) {
    const double h =
        DistanceBetweenPoints(FList[i]->Waterline.Origin, FList[i + 1]->Waterline.Origin) / 2;
    FList[i]->Waterline.Multiplier += h;
    FList[i + 1]->Waterline.Multiplier += h;
  }
}

void TSectionsSummary::Prepare(bool WithWaterline) {
  // The multipliers and the waterline ends assume increasing stations; sections given from bow to
  // stern (or shuffled) would otherwise integrate to a wrong volume without any sign of it.
  std::stable_sort(FList.begin(), FList.end(),
                   [](const std::unique_ptr<TSectionSummary>& A, const std::unique_ptr<TSectionSummary>& B) {
                     return A->X < B->X;
                   });
  InsertWaterlineEnds();
  DeleteDrySections();
  CalculateSectionMultipliers();
  if (WithWaterline)
    CalculateWaterlineMultipliers();
}

// ---------------------------------------------------------------------------------------------
// Integration

TVolumeSummary TSectionsSummary::Volume() {
  TVolumeSummary result;
  if (Count() < 2)
    return result;
  Prepare(false);
  double v = 0, mx = 0, my = 0, mz = 0;
  for (const auto& s : FList) {
    const double w = s->Area * s->Multiplier;
    v += w;
    mx += w * s->X;
    my += w * s->Y;
    mz += w * s->Z;
  }
  if (std::fabs(v) > 1e-9) {
    result.X = mx / v;
    result.Y = my / v;
    result.Z = mz / v;
  }
  result.Volume = std::fabs(v);
  return result;
}

THydrostaticsSummary TSectionsSummary::Hydrostatics() {
  THydrostaticsSummary r;
  r.Clear();
  if (Count() < 2)
    return r;

  // The longitudinal line: the waterplane's trace on the centre plane, pointing forward. A
  // section's position along it is the projection of its waterline origin.
  bool alongLine = false;
  TMVector along;
  if (FWaterplaneDefined) {
    const TMVector n = FWaterplane.Normal;
    const TMVector d = NormaliseVector({0, n.Z, -n.Y}); // unit(N x X)
    along = {d.Y * n.Z - d.Z * n.Y, d.Z * n.X - d.X * n.Z, d.X * n.Y - d.Y * n.X}; // D x N
    alongLine = true;
  }

  Prepare(true);
  r.Waterplane = FWaterplane;
  // Every section may have been dry.
  if (Count() < 2)
    return r;

  TMaxMin box;
  double v = 0, mx = 0, my = 0, mz = 0, girth = 0;
  double wpArea = 0, wpS = 0, wpS2 = 0, armSum = 0, arm2Sum = 0;
  double maxArea = 0, immersed = 0, bwl = 0;
  bool firstSection = true;
  // The waterline length varies linearly between neighbouring sections; its area, first and
  // second moments along the line are integrated exactly over each interval (a trapezoid on
  // s * L and s^2 * L would overstate a box's longitudinal inertia by half with three sections).
  // The interval is measured between the waterline origins in space, like the multipliers.
  auto position = [&](const TSectionSummary& s) {
    return alongLine ? DotProduct(s.Waterline.Origin, along) : s.Waterline.Origin.X;
  };
  for (int i = 0; i + 1 < Count(); ++i) {
    const TWaterlineSummary& a = FList[i]->Waterline;
    const TWaterlineSummary& b = FList[i + 1]->Waterline;
    const double h = DistanceBetweenPoints(a.Origin, b.Origin);
    const double p0 = position(*FList[i]), p1 = position(*FList[i + 1]);
    const double l0 = a.Length, l1 = b.Length;
    wpArea += h * (l0 + l1) / 2;
    wpS += h / 6 * (p0 * (2 * l0 + l1) + p1 * (l0 + 2 * l1));
    wpS2 += h / 12 * (l0 * (3 * p0 * p0 + 2 * p0 * p1 + p1 * p1) + l1 * (p0 * p0 + 2 * p0 * p1 + 3 * p1 * p1));
  }
  for (const auto& sp : FList) {
    const TSectionSummary& s = *sp;
    box.Add(s.Size);
    const double w = s.Area * s.Multiplier;
    v += w;
    mx += w * s.X;
    my += w * s.Y;
    mz += w * s.Z;
    girth += s.WettedArea * s.Multiplier;
    const TWaterlineSummary& wl = s.Waterline;
    armSum += wl.Multiplier * wl.ArmSum;
    arm2Sum += wl.Multiplier * wl.Arm2Sum;
    if (firstSection || s.Area > maxArea)
      maxArea = s.Area;
    if (firstSection || s.Immersion > immersed)
      immersed = s.Immersion;
    if (firstSection || s.Beam > bwl)
      bwl = s.Beam;
    firstSection = false;
  }

  r.MinX = box.MinX;
  r.MinY = box.MinY;
  r.MinZ = box.MinZ;
  r.MaxX = box.MaxX;
  r.MaxY = box.MaxY;
  r.MaxZ = box.MaxZ;
  r.Volume = v;
  r.WettedArea = girth + FList.front()->Area + FList.back()->Area;
  if (std::fabs(v) > 1e-9) {
    r.X = mx / v;
    r.Y = my / v;
    r.Z = mz / v;
  }
  r.Lwl = r.MaxX - r.MinX;
  r.Bwl = bwl;
  r.MaxSecArea = maxArea;
  r.ImmersedDraught = immersed;
  r.Draught = FWaterplane.Offset;
  r.WpArea = wpArea;
  // Percentages of a body without length are left at 0.
  const bool hasLength = std::fabs(r.Lwl) > 1e-9;
  if (hasLength)
    r.XPercent = (r.X - r.MinX) / r.Lwl * 100;
  r.Displacement = VolumeToDisplacement(v);

  // Rate of immersion per cm (metres and tonnes), per inch (feet and tons), else per unit.
  if (DesignUnits() == duMetres && DesignMassUnits() == duTonnes)
    r.Tpc = VolumeToDisplacement(wpArea * 0.01);
  else if (DesignUnits() == duFeet && DesignMassUnits() == duTons)
    r.Tpc = VolumeToDisplacement(wpArea / 12);
  else
    r.Tpc = VolumeToDisplacement(wpArea);

  if (std::fabs(wpArea) > 1e-9) {
    r.Lcf = wpS / wpArea;
    r.Tcf = armSum / wpArea;
  } else {
    r.Tpc = 0;
    r.Lcf = 0;
    r.Tcf = 0;
  }
  if (hasLength)
    r.LcfPercent = (r.Lcf - r.MinX) / r.Lwl * 100;

  r.I4X = wpS2 - r.Lcf * r.Lcf * wpArea;
  r.I4Y = arm2Sum - wpArea * r.Tcf * r.Tcf;
  // A body without volume has no metacentre: its BM, GM and MCT stay 0.
  const bool hasVolume = std::fabs(v) > 1e-9;
  if (hasVolume) {
    r.BMT = r.I4Y / v;
    r.BML = r.I4X / v;
    r.KMT = r.Z + r.BMT;
    r.KML = r.Z + r.BML;
    r.GMT = r.KMT - r.ZG;
    r.GML = r.KML - r.ZG;
  }

  if (std::fabs(r.Lwl) > 1e-9 && std::fabs(r.Bwl) > 1e-9 && std::fabs(r.MaxZ - r.MinZ) > 1e-9 &&
      std::fabs(r.MaxSecArea) > 1e-9) {
    if (hasVolume)
      r.Mct = r.Displacement * r.GML / (r.Lwl * 100);
    r.Cp = v / (r.Lwl * r.MaxSecArea);
    r.Cwp = r.WpArea / (r.Lwl * r.Bwl);
    if (std::fabs(r.Draught) > 1e-9) {
      r.Cb = v / (r.Lwl * r.Bwl * r.Draught);
      r.Cm = r.MaxSecArea / (r.Bwl * r.Draught);
    }
    if (std::fabs(r.ImmersedDraught) > 1e-9) {
      r.CmImmersed = r.MaxSecArea / (r.ImmersedDraught * r.Bwl);
      r.CbImmersed = v / (r.ImmersedDraught * r.Bwl * r.Lwl);
    }
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// Parallel middle body

double TSectionsSummary::LargestArea() const {
  double aMax = 0;
  for (const auto& s : FList)
    aMax = std::max(aMax, s->Area);
  return aMax;
}

void TSectionsSummary::FindPlateauEnds(double AMax, double& AXPMBAft, double& AXPMBFwd) const {
  for (int i = 1; i < Count(); ++i) {
    const double a0 = FList[i - 1]->Area, a1 = FList[i]->Area;
    if (std::fabs(a1 - AMax) < PlateauTolerance && a1 - PlateauTolerance > a0)
      AXPMBAft = FList[i]->X; // the curve rises onto the plateau
    if (std::fabs(a0 - AMax) < PlateauTolerance && a0 - PlateauTolerance > a1)
      AXPMBFwd = FList[i - 1]->X; // it falls off the plateau
  }
}

bool TSectionsSummary::IdentifyPMB(double& AXPMBAft, double& AXPMBFwd) const {
  AXPMBAft = AXPMBFwd = 0;
  if (FList.empty())
    return false;
  double aMax = 0;
  int iMax = 0;
  for (int i = 0; i < Count(); ++i)
    if (FList[i]->Area > aMax) {
      aMax = FList[i]->Area;
      iMax = i;
    }
  AXPMBAft = FList.back()->X;
  AXPMBFwd = FList.front()->X;
  FindPlateauEnds(aMax, AXPMBAft, AXPMBFwd);
  if (AXPMBAft > AXPMBFwd) {
    // No rise and fall found in order: walk out from the largest section instead.
    int k = iMax - 1;
    while (k >= 0 && std::fabs(FList[k]->Area - aMax) <= PlateauTolerance)
      --k;
    AXPMBAft = FList[k + 1]->X;
    k = iMax + 1;
    while (k < Count() && std::fabs(FList[k]->Area - aMax) <= PlateauTolerance)
      ++k;
    AXPMBFwd = FList[k - 1]->X;
  }
  return AXPMBAft <= AXPMBFwd;
}

bool TSectionsSummary::CanIdentifyPMB() const {
  double aft, fwd;
  return IdentifyPMB(aft, fwd);
}

void TSectionsSummary::DefinePMB(double XPMBAft, double XPMBFwd) {
  for (int i = Count() - 2; i >= 0; --i) {
    const TSectionSummary& a = *FList[i];
    const TSectionSummary& b = *FList[i + 1];
    if (a.X < XPMBAft && XPMBAft < b.X)
      Insert(i + 1, MovedTo(b, XPMBAft));
    else if (a.X < XPMBFwd && XPMBFwd < b.X)
      Insert(i + 1, MovedTo(a, XPMBFwd));
  }
}

std::unique_ptr<TSectionsSummary> TSectionsSummary::ExtractSections(double XAft,
                                                                    double XFwd) const {
  auto result = FWaterplaneDefined ? std::make_unique<TSectionsSummary>(FWaterplane)
                                   : std::make_unique<TSectionsSummary>();
  for (const auto& s : FList) {
    if (s->X > XFwd)
      break;
    if ((result->Count() == 0 && s->X == XAft) || (XAft < s->X && s->X <= XFwd))
      result->Add(*s);
  }
  if (result->Count() == 0)
    return nullptr;
  result->Prepare(true);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Hull components

namespace {

// Copies the sections after AFrom into APart up to the station X: a section at X ends the part,
// or, when X falls strictly between two sections, a copy of the forward one moved to X (the
// split section). ASplitIndex is the last section of the list at or aft of X. False when X is
// not within the sections.
bool SplitAt(const std::vector<std::unique_ptr<TSectionSummary>>& AList, int AFrom,
             const TSectionSummary& AStart, double X, TSectionsSummary& APart,
             TSectionSummary& ASplit, int& ASplitIndex) {
  if (X == AStart.X) {
    ASplit = AStart;
    ASplitIndex = AFrom;
    return true;
  }
  if (X < AStart.X)
    return false;
  for (int k = AFrom + 1; k < static_cast<int>(AList.size()); ++k) {
    const TSectionSummary& s = *AList[k];
    if (s.X < X) {
      APart.Add(s);
    } else if (s.X == X) {
      APart.Add(s);
      ASplit = s;
      ASplitIndex = k;
      return true;
    } else {
      ASplit = MovedTo(s, X);
      APart.Add(ASplit);
      ASplitIndex = k - 1;
      return true;
    }
  }
  return false;
}

// The volumes of the run up to AftX, of the parallel middle body from there up to FwdX (only
// WithPMB; PMBVolume is left alone otherwise) and of the entrance beyond, from a non-empty
// prepared list. A station not within the sections raises, naming it (AftName for AftX).
void SplitVolumes(const std::vector<std::unique_ptr<TSectionSummary>>& AList, double AftX,
                  const char* AftName, bool WithPMB, double FwdX, TVolumeSummary& RunVolume,
                  TVolumeSummary& PMBVolume, TVolumeSummary& EntranceVolume) {
  TSectionsSummary run;
  run.Add(*AList.front());
  TSectionSummary split;
  int splitIndex = 0;
  if (!SplitAt(AList, 0, *AList.front(), AftX, run, split, splitIndex))
    throw Exception(std::string("TSectionsSummary.HullComponents - ") + AftName +
                    " Location not found in the calculation sections");
  RunVolume = run.Volume();
  if (WithPMB) {
    TSectionsSummary pmb;
    pmb.Add(split);
    const TSectionSummary start = split;
    if (!SplitAt(AList, splitIndex, start, FwdX, pmb, split, splitIndex))
      throw Exception("TSectionsSummary.HullComponents - FwdPMB Location not found in the "
                      "calculation sections");
    PMBVolume = pmb.Volume();
  }
  TSectionsSummary entrance;
  entrance.Add(split);
  for (int k = splitIndex + 1; k < static_cast<int>(AList.size()); ++k)
    entrance.Add(*AList[k]);
  EntranceVolume = entrance.Volume();
}

} // namespace

void TSectionsSummary::HullComponents(double XMid, TVolumeSummary& RunVolume,
                                      TVolumeSummary& EntranceVolume) {
  RunVolume = {};
  EntranceVolume = {};
  if (FList.empty())
    return;
  Prepare(false);
  if (FList.empty())
    return;
  TVolumeSummary none;
  SplitVolumes(FList, XMid, "XMid", false, XMid, RunVolume, none, EntranceVolume);
}

void TSectionsSummary::HullComponents(double AftPMB, double FwdPMB, TVolumeSummary& RunVolume,
                                      TVolumeSummary& PMBVolume,
                                      TVolumeSummary& EntranceVolume) {
  RunVolume = {};
  PMBVolume = {};
  EntranceVolume = {};
  if (FList.empty())
    return;
  Prepare(false);
  if (FList.empty())
    return;
  SplitVolumes(FList, AftPMB, "AftPMB", AftPMB != FwdPMB, FwdPMB, RunVolume, PMBVolume,
               EntranceVolume);
}

// ---------------------------------------------------------------------------------------------
// Section area summaries

TSectionAreaSummary TSectionsSummary::AreaSummary(double XPMBAft, double XPMBFwd,
                                                  bool SinglePoint) {
  TSectionAreaSummary r;
  r.MaxSectionArea = LargestArea();
  const THydrostaticsSummary h = Hydrostatics();
  TVolumeSummary run, pmb, entrance;
  if (SinglePoint)
    HullComponents(XPMBAft, run, entrance);
  else
    HullComponents(XPMBAft, XPMBFwd, run, pmb, entrance);
  r.Breadth = h.Bwl;
  r.Depth = h.Depth;
  r.Draught = h.Draught;
  r.Cm = h.Cm;
  r.Cb = h.Cb;
  r.Volume = h.Volume;
  r.Cp = h.Cp;
  r.LCB = h.X;
  if (!FList.empty()) {
    r.XAft = FList.front()->X;
    r.XFwd = FList.back()->X;
  }
  r.XPMBAft = XPMBAft;
  r.XPMBFwd = XPMBFwd;
  r.XMid = (XPMBAft + XPMBFwd) / 2;
  r.VolumeRun = run.Volume;
  r.LCBRun = run.X;
  r.CpRun = PartCoefficient(run.Volume, r.MaxSectionArea, XPMBAft - r.XAft);
  r.VolumePMB = pmb.Volume;
  r.LCBPMB = SinglePoint ? r.XMid : pmb.X;
  r.CpPMB = PartCoefficient(pmb.Volume, r.MaxSectionArea, XPMBFwd - XPMBAft);
  r.VolumeEntrance = entrance.Volume;
  r.LCBEntrance = entrance.X;
  r.CpEntrance = PartCoefficient(entrance.Volume, r.MaxSectionArea, r.XFwd - XPMBFwd);
  return r;
}

TSectionAreaSummary TSectionsSummary::SectionAreaSummary() {
  if (Count() < 2)
    return {};
  double aft = FList.front()->X, fwd = FList.back()->X;
  FindPlateauEnds(LargestArea(), aft, fwd);
  return SectionAreaSummary(aft, fwd);
}

TSectionAreaSummary TSectionsSummary::SectionAreaSummary(double XPMBAft, double XPMBFwd) {
  if (Count() < 2)
    return {};
  if (XPMBAft > XPMBFwd)
    throw Exception("TSectionsSummary.SectionAreaSummary - Location of Fwd Parallel Middle Body "
                    "is Aft of Aft Parallel Middle Body");
  return AreaSummary(XPMBAft, XPMBFwd, false);
}

TSectionAreaSummary TSectionsSummary::SectionAreaSummary(double XMid) {
  if (Count() < 2)
    return {};
  return AreaSummary(XMid, XMid, true);
}

// ---------------------------------------------------------------------------------------------
// Diagnostic dump

void TSectionsSummary::SaveToFile(const std::string& FileName) const {
  std::ofstream f(FileName, std::ios::binary);
  if (!f)
    throw Exception("Cannot create file \"" + FileName + "\"");
  f << "I  Area  X  Y  Z  Multiplier  Immersion Wetted Length  X  Arm  ArmSum  Arm2Sum  "
       "Multiplier WlOriginXYZ\n";
  for (int i = 0; i < Count(); ++i) {
    const TSectionSummary& s = *FList[i];
    const TWaterlineSummary& w = s.Waterline;
    // One directive per value, so that the bracket holds the waterline origin.
    f << Format("%d %0.3f %0.3f %0.3f %0.3f %0.3f %0.3f %0.3f %0.3f %0.3f %0.3f %0.3f %0.3f "
                "%0.3f [%0.3f %0.3f %0.3f]",
                i, s.Area, s.X, s.Y, s.Z, s.Multiplier, s.Immersion, s.WettedArea, w.Length, w.X,
                w.Arm, w.ArmSum, w.Arm2Sum, w.Multiplier, w.Origin.X, w.Origin.Y, w.Origin.Z)
      << '\n';
  }
  if (!f)
    throw Exception("Cannot write file \"" + FileName + "\"");
}

} // namespace hulvane
