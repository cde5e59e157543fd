#pragma once
// Results by heel angle: the ordered list through which every series of floating positions
// travels (righting-lever curves, the iteration history of the balance, the tables and charts of
// the analyses). Lookups by heel angle need the records in increasing Heel (SortHeel).
#include "hydrostatics/ZtHydro.h"

#include <string>
#include <vector>

namespace hulvane {

class THydrostaticsData {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  // Out-of-range indices raise EListError "List index out of bounds (<index>)".
  THydrostaticsSummary GetHydrostatics(int Index) const;
  void SetHydrostatics(int Index, const THydrostaticsSummary& Val);
  void Add(const THydrostaticsSummary& AHydrostatics);
  void Clear() {
    FList.clear();
    FUnbalancedHeels.clear();
  }
  // Whether the record's position is one a balance left short of its tolerance (known by the
  // record's Heel, so that sorting keeps it).
  bool Unbalanced(int Index) const;
  // Marks the record as such a position.
  void SetUnbalanced(int Index);
  bool AnyUnbalanced() const { return !FUnbalancedHeels.empty(); }
  THydrostaticsSummary First() const;
  THydrostaticsSummary Last() const;

  // Ascending Heel; the order of equal heels is not kept. Heels that are not numbers go last.
  void SortHeel();
  // The summary at a heel angle (radians), interpolated linearly between the two records around
  // it; the first or last record outside the stored range, a cleared summary for an empty list
  // or an interval search that goes astray on an unsorted list. Never raises.
  THydrostaticsSummary FHeel(double HeelAngle) const;
  // The heel where the righting lever (GZLever) passes zero, searched from the pair of records
  // that straddles the upright position; Index is the first record of the pair used. False when
  // there is none. Never raises.
  bool FindEquilibrium(int& Index, double& EquilibriumAngle) const;
  bool FindEquilibrium(int& Index) const;
  bool FindEquilibrium(double& EquilibriumAngle) const;

  void SetReferenceAttitudes(double AP, double XMid, double FP);
  void SetMaxDimensions(double ALoa, double ABMax);
  // One comma-separated line per record: index, Heel (radians), Displacement, centre of
  // buoyancy, BMT and BML. File errors raise EInOutError.
  void SaveToFile(const std::string& FileName) const;

private:
  void CheckIndex(int Index) const;
  std::vector<THydrostaticsSummary> FList;
  std::vector<double> FUnbalancedHeels;
};

// (1 - t) A + t B for every number of the record, the waterplane included, except Weight, I4X,
// I4Y, Tcf and FreeSurfaceMoment, which stay zero, and Sunk, which stays false. t is not limited
// to 0..1.
THydrostaticsSummary InterpolateHydrostatics(const THydrostaticsSummary& A,
                                             const THydrostaticsSummary& B, double t);

} // namespace hulvane
