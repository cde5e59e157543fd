#pragma once
// Integration of section summaries along the length, with weights that work for unevenly spaced
// sections: volume and centre of buoyancy, waterplane and stability properties, form
// coefficients, and the section-area-curve analysis of run, parallel middle body and entrance.
// Every section-based body ends its volume and hydrostatics here.
//
// Integrating prepares the list in place: a zero-area section is inserted at each end of the
// immersed length, dry sections (Immersion < 0) are deleted and the multipliers recomputed. The
// builder adds sections in increasing X.
#include "hydrostatics/UnderwaterSections.h"
#include "hydrostatics/ZtHydro.h"

#include <memory>
#include <string>
#include <vector>

namespace hulvane {

// The section-area-curve analysis. "Run" is the part aft of the parallel middle body (PMB),
// "Entrance" the part forward of it.
struct TSectionAreaSummary {
  double Breadth = 0, Depth = 0, Draught = 0, Cm = 0, Cb = 0;
  double XFwd = 0, XAft = 0, XPMBAft = 0, XPMBFwd = 0, XMid = 0;
  double Volume = 0, Cp = 0, LCB = 0, MaxSectionArea = 0;
  double VolumeRun = 0, CpRun = 0, LCBRun = 0;
  double VolumePMB = 0, CpPMB = 0, LCBPMB = 0;
  double VolumeEntrance = 0, CpEntrance = 0, LCBEntrance = 0;

  void Clear() { *this = {}; }
};

// The abstract section area curve that form generators implement and numerical integration
// calls.
class TSectionAreaFunction {
public:
  virtual ~TSectionAreaFunction() = default;
  virtual double MinX() const = 0;
  virtual double MaxX() const = 0;
  virtual double Area(double X) const = 0;
};

class TSectionsSummary {
public:
  TSectionsSummary() = default;
  explicit TSectionsSummary(const TMPlane& AWaterplane);

  // Clears and copies every record (not the waterplane).
  void Assign(const TSectionsSummary& ASectionsSummary);
  int Count() const { return static_cast<int>(FList.size()); }
  PSectionSummary GetSection(int Index) const;
  void Add(const TSectionSummary& ASection);
  void Insert(int Index, const TSectionSummary& ASection);
  void Delete(int Index);
  void Clear() { FList.clear(); }
  PSectionSummary First() const;
  PSectionSummary Last() const;

  bool WaterplaneDefined() const { return FWaterplaneDefined; }
  const TMPlane& Waterplane() const { return FWaterplane; }

  bool CanIdentifyPMB() const;
  // The ends of the plateau of the section area curve; true when AXPMBAft <= AXPMBFwd.
  bool IdentifyPMB(double& AXPMBAft, double& AXPMBFwd) const;
  // Inserts sections at the ends of the parallel middle body, taking the plateau's areas.
  void DefinePMB(double XPMBAft, double XPMBFwd);
  // A prepared copy of the sections from XAft to XFwd; nullptr when none qualifies.
  std::unique_ptr<TSectionsSummary> ExtractSections(double XAft, double XFwd) const;
  void HullComponents(double XMid, TVolumeSummary& RunVolume, TVolumeSummary& EntranceVolume);
  void HullComponents(double AftPMB, double FwdPMB, TVolumeSummary& RunVolume,
                      TVolumeSummary& PMBVolume, TVolumeSummary& EntranceVolume);
  TSectionAreaSummary SectionAreaSummary();
  TSectionAreaSummary SectionAreaSummary(double XMid);
  TSectionAreaSummary SectionAreaSummary(double XPMBAft, double XPMBFwd);
  TVolumeSummary Volume();
  THydrostaticsSummary Hydrostatics();
  // The diagnostic dump of the list as text.
  void SaveToFile(const std::string& FileName) const;

  // The preparation steps, in the order integration runs them.
  void InsertWaterlineEnds();
  void DeleteDrySections();
  void CalculateSectionMultipliers();
  void CalculateWaterlineMultipliers();

private:
  void Prepare(bool WithWaterline);
  double LargestArea() const;
  // Rising onto and falling off the largest area, scanning every neighbouring pair.
  void FindPlateauEnds(double AMax, double& AXPMBAft, double& AXPMBFwd) const;
  TSectionAreaSummary AreaSummary(double XPMBAft, double XPMBFwd, bool SinglePoint);

  std::vector<std::unique_ptr<TSectionSummary>> FList;
  bool FWaterplaneDefined = false;
  TMPlane FWaterplane{{0, 0, 1}, 0};
};

} // namespace hulvane
