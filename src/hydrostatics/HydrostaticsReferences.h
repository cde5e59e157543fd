#pragma once
// The reference values that turn raw floating positions into the numbers a naval architect
// reads: perpendiculars and midships (where draughts and trim are measured), a centre of
// gravity, the design condition, and the draughts, trims and heel angles that tables and
// stability curves are run for. Stored as eleven text lines inside an analysis entity's block.
#include "foundation/Geom.h"
#include "foundation/ObjectBase.h"
#include "foundation/ValueLists.h"

#include <iosfwd>
#include <string>

namespace hulvane {

// Lengths in the design length unit, the displacement in the design mass unit.
class THydrostaticsReferences : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"THydrostaticsReferences", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Every number 0, empty lists.
  THydrostaticsReferences() = default;
  explicit THydrostaticsReferences(const TMaxMin& Size);

  // The defaults from the body's box: perpendiculars at X = 0 and MaxX, G at the box centre in
  // X and Z, design draught a third of the depth above the lowest point, the standard heel
  // angles. An unassigned box counts as the point at the origin.
  void Initialise(const TMaxMin& Size);

  // "FP=", "AP=", "VCG=", "LCG=", "TCG=", "DesignDraught=", "DesignTrim=",
  // "DesignDisplacement=" (three decimals), "Draught=", "Trims=", "GZAngles=": eleven lines.
  void WriteDataToFile(std::ostream& F) const;
  // Reads the eleven lines by position (the keys are not looked at). A number that does not
  // convert raises "Unable to convert string to number (<text>)", a heel list that does not
  // parse an EReadError naming the line, a missing line EInOutError; what was read before
  // stays set.
  void ReadDataFromFile(std::istream& F);
  // "[THydrostaticsReferences]" and the eleven lines.
  void SaveToFile(const std::string& FileName) const;
  // Raises "File does not contain Hydrostatics References" and changes nothing when the first
  // line is not the class header.
  void LoadFromFile(const std::string& FileName);

  double FP() const { return FFP; }
  void SetFP(double Value) { FFP = Value; }
  double AP() const { return FAP; }
  void SetAP(double Value) { FAP = Value; }
  double LCG() const { return FLCG; }
  void SetLCG(double Value) { FLCG = Value; }
  double VCG() const { return FVCG; }
  void SetVCG(double Value) { FVCG = Value; }
  double TCG() const { return FTCG; }
  void SetTCG(double Value) { FTCG = Value; }
  double XMid() const { return FXmid; }
  void SetXMid(double Value) { FXmid = Value; }
  double DesignDraught() const { return FDesignDraught; }
  void SetDesignDraught(double Value) { FDesignDraught = Value; }
  double DesignTrim() const { return FDesignTrim; }
  void SetDesignTrim(double Value) { FDesignTrim = Value; }
  double DesignDisplacement() const { return FDesignDisplacement; }
  void SetDesignDisplacement(double Value) { FDesignDisplacement = Value; }
  // Heel angles in degrees for righting-lever curves.
  TDoubleSeries& GzSeries() { return FGZSeries; }
  const TDoubleSeries& GzSeries() const { return FGZSeries; }
  // Draughts and trims for tables, as typed in the value-list syntax.
  const std::string& Draughts() const { return FDraughts; }
  void SetDraughts(const std::string& Value) { FDraughts = Value; }
  const std::string& Trims() const { return FTrims; }
  void SetTrims(const std::string& Value) { FTrims = Value; }

private:
  double FFP = 0, FAP = 0, FLCG = 0, FVCG = 0, FTCG = 0, FXmid = 0;
  double FDesignDraught = 0, FDesignTrim = 0, FDesignDisplacement = 0;
  std::string FDraughts;
  TDoubleSeries FGZSeries;
  std::string FTrims;
};

} // namespace hulvane
