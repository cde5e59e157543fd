#pragma once
// A monohull sized from a few principal particulars (length, speed, dimension ratios and the
// sizing rules) and turned, by output level, into the box of its main dimensions with tagged key
// points, or into the named form curves of the hull. The sizing and the form-curve values are
// published as one parameter list for the parameter grid and the command language.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetNode.h"
#include "crossnet/surface/CNLoftCurves.h"
#include "foundation/Geom.h"
#include "foundation/Parameters.h"
#include "hullgen/monohull/InitialSizing.h"
#include "hullgen/monohull/MonohullFormCurves.h"
#include "hullgen/monohull/MonohullGenerator.h"
#include "hullgen/monohull/VolkerSectionArea.h"

namespace hulvane {

enum TCNMonohullInitialSizingOutput : uint8_t { soBasicDimensions, soOutlineGeometry, soHullForm };

const char* MonohullInitialSizingOutputName(TCNMonohullInitialSizingOutput AOutput);

class TCNMonohullInitialSizing;

class TCNMonohullInitialSizingOptions {
public:
  explicit TCNMonohullInitialSizingOptions(TCNMonohullInitialSizing* AOwner) : FOwner(AOwner) {}

  TCNMonohullInitialSizingOutput Output() const { return FOutput; }
  // A different level rebuilds the owner's parameter list, then marks the owner changed.
  void SetOutput(TCNMonohullInitialSizingOutput Value);
  // The effective set: none for the basic dimensions, both ends for the hull form, the stored
  // set for the outline geometry.
  TCNMonoHullFormCurvesEndOptions EndOptions() const;
  void SetEndOptions(TCNMonoHullFormCurvesEndOptions Value);
  // The set kept for the outline level, whatever the level.
  TCNMonoHullFormCurvesEndOptions EndOptionsStored() const { return FEndOptions; }
  bool GenerateCurves() const { return FGenerateCurves; }
  void SetGenerateCurves(bool Value);
  // Stores the level without rebuilding or marking anything (used by the reader).
  void StoreOutput(TCNMonohullInitialSizingOutput Value) { FOutput = Value; }
  void StoreGenerateCurves(bool Value) { FGenerateCurves = Value; }

private:
  TCNMonohullInitialSizing* FOwner;
  TCNMonohullInitialSizingOutput FOutput = soOutlineGeometry;
  TCNMonoHullFormCurvesEndOptions FEndOptions{eoAftEnd, eoForeEnd};
  bool FGenerateCurves = true;
};

// The stations First × Step … Last × Step strictly inside (Min, Max): none lies within 1e-4 of
// either end; empty when the range holds none, when the step is not positive and when it would
// hold more than a million.
std::vector<double> MonohullStationRange(double Min, double Max, double Step);

// A loft surface: at the hull-form level its sections, waterlines and buttocks are the
// generator's, so that the entity shows, picks, cuts and measures the hull as any loft; below it
// the families are empty and nothing is cut.
class TCNMonohullInitialSizing : public TCNLoftSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNMonohullInitialSizing", &TCNLoftSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNMonohullInitialSizing();
  ~TCNMonohullInitialSizing() override;

  void DoUpdate() override;
  void Invalidate() override { FUpdated = false; }
  bool Updated() override { return FUpdated; }
  // The level, the curve switch, the sizing block and, above the basic level, the 23-line
  // form-curve block; at the hull-form level the four station lists ("GenerationSections",
  // "Sections", "Waterlines", "Buttocks"), below it those lists only when one holds stations,
  // then "SeparateLoftSequences=TRUE" and the stage lines of a loft sequence that is not the
  // default ("ForwardStage1Plane=", ..., "AftGenerateStage3Curves="). Reading rebuilds the
  // parameter list for the level read; a block without the station or sequence lines keeps the
  // defaults.
  void ReadDataFromFile(std::istream& F) override;
  void WriteDataToFile(std::ostream& F) override;
  void Draw(IGraphics& View) override;

  TCNMonohullInitialSizingOptions& Options() { return *FOptions; }
  TInitialSizing& InitialSizing() { return *FInitialSizing; }
  // nullptr until first needed.
  TCNMonohullFormCurves* FormCurves() const { return FFormCurves.get(); }
  // The staged generator of the lofted hull; it exists only at the hull-form level.
  TCNMonohullGenerator* FormGenerator() const { return FFormGenerator.get(); }
  // Why the last hull-form generation stopped short of a lofted hull; empty when it reached the
  // stages asked for, and at the other levels.
  const std::string& GenerationError() const { return FGenerationError; }
  // The failure of the generation, generated first when it is due.
  std::string GenerationFailure() override;
  // What the last hull form reached where it does not hold the sizing's volume or midship
  // section within 1 %, or where its generator missed its own section area curve; else empty.
  const std::string& GenerationWarning() const { return FGenerationWarning; }
  // The last stage the generator runs to.
  TCNMonohullGeneratorStages UpdateStates() const { return FUpdateStates; }
  void SetUpdateStates(TCNMonohullGeneratorStages Value);
  TParameters& Parameters() { return *FParameters; }

  void InitialiseValues();
  void InitialiseGeneratorCurves();
  void Generate();
  void DefineParameters();
  // False when a parameter was set; True without "=" or when neither this list nor the form
  // curves' list knows the name.
  bool SetParameter(const std::string& AStringParameter);
  // Stops at the first line that fails (True); False when every line was applied.
  bool SetParameters(const std::vector<std::string>& AStringParameters);
  TParameterValue GetParameterValue(const std::string& AName);
  void SetParameterValue(const std::string& AName, const TParameterValue& AValue);
  // Reads the node's data block after the line "[TCNMonohullInitialSizing]"; nothing without it.
  void LoadFromFile(const std::string& AFileName);
  void SaveFormCurveParameters(const std::string& AFileName);
  void SaveFormCurves(const std::string& AFileName);

  // The tagged key points of the basic level (empty above it).
  const std::vector<std::unique_ptr<TRPoint>>& KeyPoints();
  // The stations of the generated hull: generation sections in % of length, then X, Z and Y.
  const std::vector<double>& GenerationSections() const { return FGenerationSections; }
  const std::vector<double>& Sections() const { return FSections; }
  const std::vector<double>& Waterlines() const { return FWaterlines; }
  const std::vector<double>& Buttocks() const { return FButtocks; }
  // The station list of a family as the side panel edits it (0 sections, 1 waterlines,
  // 2 buttocks, 3 generation sections); a different list regenerates the hull form.
  const std::vector<double>& StationList(int AFamily) const;
  void SetStationList(int AFamily, std::vector<double> AValues);
  // The loft sequences handed to the generator at the hull-form level; they stay with the node
  // whatever the level. A change through their setters regenerates.
  TCNMonoHullGeneratorLoftSequence& ForwardLoftSequence() { return *FForwardLoftSequence; }
  TCNMonoHullGeneratorLoftSequence& AftLoftSequence() { return *FAftLoftSequence; }
  bool SeparateLoftSequences() const { return FSeparateLoftSequences; }
  void SetSeparateLoftSequences(bool Value);
  // Takes both sequences and the separate-ends flag as the generator holds them.
  void TakeLoftSequences(TCNMonohullGenerator& AGenerator);
  // TCNLoftSurface. The curve references stay empty: the form curves are the node's own, not
  // curves of the document. The families and the cuts bring the node up to date.
  TCNCurveReferences& Curves() override { return *FNoCurves; }
  // Brings the node up to date.
  TMaxMin Size() override;
  TCNLoftCurves& SectionCurves() override;
  TCNLoftCurves& ButtockCurves() override;
  TCNLoftCurves& WaterlineCurves() override;
  // nullptr below the hull-form level.
  std::unique_ptr<TPolyline> GenerateSection(double X) override;
  // Nothing below the hull-form level.
  void Intersect(const TMPlane& APlane, TCNIntersectionPoints& APoints) override;
  TMaxMin SizeFromDimensions();
  // The section area curve of the graph: the generator's at the hull-form level, else the
  // secondary curve; nullptr when the level has none.
  const TSectionAreaFunction* GetSectionAreaCurve() const;
  // The secondary curve alone, rebuilt by every generation: at the basic level from the sizing's
  // box, at the outline level with both ends from the form curves' waterline, midship section,
  // bulb and transom; nullptr at the hull-form level, with one end only, and when the form curves
  // do not give a waterline.
  const TVolkerBulbTransomSectionAreaGenerator* SecondarySectionAreaCurve() const { return FSectionAreaCurve.get(); }
  // The last generation's timing report.
  const std::vector<std::string>& TimingReport() const { return FTimingReport; }

  double Length() const { return FInitialSizing->Length(); }
  void SetLength(double Value);
  double Velocity() const { return FInitialSizing->Velocity(); }
  void SetVelocity(double Value);
  double Speed() const { return Velocity() / 0.5144; }
  void SetSpeed(double Value) { SetVelocity(Value * 0.5144); }
  double FroudeNumber() const { return FInitialSizing->FroudeNumber(); }
  void SetFroudeNumber(double Value);
  double LengthBreadthRatio() const { return FInitialSizing->LengthBreadthRatio(); }
  void SetLengthBreadthRatio(double Value);
  double BreadthDepthRatio() const { return FInitialSizing->BreadthDepthRatio(); }
  void SetBreadthDepthRatio(double Value);
  double DraughtDepthRatio() const { return FInitialSizing->DraughtDepthRatio(); }
  void SetDraughtDepthRatio(double Value);
  double Breadth() const { return FInitialSizing->Breadth(); }
  void SetBreadth(double Value);
  double Depth() const { return FInitialSizing->Depth(); }
  void SetDepth(double Value);
  double DesignDraught() const { return FInitialSizing->Draught(); }
  void SetDesignDraught(double Value);
  double Cb() const { return FInitialSizing->Cb(); }
  void SetCb(double Value);
  double Cp() const { return FInitialSizing->Cp(); }
  void SetCp(double Value);
  double Cm() const { return FInitialSizing->Cm(); }
  void SetCm(double Value);
  double ParallelMiddleBody() const { return FInitialSizing->PMB(); }
  void SetParallelMiddleBody(double Value);
  double ParallelMiddleBodyAft() const { return XMid() - ParallelMiddleBody() / 2; }
  double ParallelMiddleBodyForward() const { return XMid() + ParallelMiddleBody() / 2; }
  double PMBLengthRatio() const { return FInitialSizing->PMBLengthRatio(); }
  void SetPMBLengthRatio(double Value);
  double EntranceRunRatio() const { return FInitialSizing->EntranceRunRatio(); }
  void SetEntranceRunRatio(double Value);
  double LCB() const { return FInitialSizing->LCB(); }
  void SetLCB(double Value);
  double LCBPercent() const { return FInitialSizing->LCBPercent(); }
  void SetLCBPercent(double Value);
  double XMid() const { return FInitialSizing->XMid(); }
  void SetXMid(double Value);
  double LengthEntrance() const { return FInitialSizing->LengthEntrance(); }
  double LengthRun() const { return FInitialSizing->LengthRun(); }
  double Volume() const { return FInitialSizing->Volume(); }
  double MidshipSectionArea() const { return FInitialSizing->MidshipSectionArea(); }
  std::string CbRuleAsString() const { return FInitialSizing->CbRuleAsString(); }
  void SetCbRuleAsString(const std::string& Value);
  std::string CmRuleAsString() const { return FInitialSizing->CmRuleAsString(); }
  void SetCmRuleAsString(const std::string& Value);
  std::string LCBRuleAsString() const { return FInitialSizing->LCBRuleAsString(); }
  void SetLCBRuleAsString(const std::string& Value);

  bool HasPMB() const { return ParallelMiddleBody() > 1e-4; }
  // Through the form curves; 0, False or "" without them. At the basic level the styles and the
  // transom switches read a fixed answer (no bulb, rounded-bulb ordinal, "None").
  double RiseofFloor() const;
  bool HasBulb() const;
  bool HasFullWidthTransom() const;
  int BowStyle() const;
  int SternStyle() const;
  std::string BowStyleAsString() const;
  std::string SternStyleAsString() const;
  // Radians.
  double TransomAngle() const;
  void SetTransomAngle(double Value);

  // The form curves or this node changed: regenerate at the next update.
  void MarkChanged();

private:
  void GenerateKeyPoints(std::vector<std::unique_ptr<TRPoint>>& APoints);
  void GenerateFormCurves();
  // Sets the form curves' bilge radius so that their midship section holds the sizing's midship
  // area at the sizing's draught.
  void FitMidshipBilge(TCNMonohullFormCurves& ACurves);
  void GenerateHullForm();
  void GenerateSecondarySectionAreaCurve();
  void MakeSecondarySectionAreaCurve();
  TCNMonohullFormCurves& EnsureFormCurves();
  TCNMonohullGenerator& EnsureFormGenerator();
  void WriteStationsAndSequences(std::ostream& F);
  // The station and sequence lines that follow the block, as far as there are any.
  void ReadStationsAndSequences(std::istream& F);
  // No stations, one loft sequence for both ends, each at its default.
  void ClearStationsAndSequences();
  template <typename T> void Store(T Current, T Value, void (TInitialSizing::*ASetter)(T));

  // The generator of the hull form, brought up to date; nullptr at the other levels.
  TCNMonohullGenerator* HullForm();

  bool FUpdated = false;
  std::unique_ptr<TCNCurveReferences> FNoCurves;
  TCNLoftCurves FNoSections, FNoWaterlines, FNoButtocks;
  std::unique_ptr<TInitialSizing> FInitialSizing;
  std::unique_ptr<TCNMonohullInitialSizingOptions> FOptions;
  std::unique_ptr<TCNMonohullFormCurves> FFormCurves;
  std::unique_ptr<TCNMonohullGenerator> FFormGenerator;
  std::unique_ptr<TVolkerBulbTransomSectionAreaGenerator> FSectionAreaCurve;
  TCNMonohullGeneratorStages FUpdateStates = gsAll;
  std::unique_ptr<TParameters> FParameters;
  std::vector<double> FGenerationSections;
  std::vector<double> FSections;
  std::vector<double> FWaterlines;
  std::vector<double> FButtocks;
  bool FSeparateLoftSequences = false;
  std::unique_ptr<TCNMonoHullGeneratorLoftSequence> FForwardLoftSequence, FAftLoftSequence;
  std::vector<std::unique_ptr<TRPoint>> FPoints;
  std::vector<std::string> FTimingReport;
  std::string FGenerationError;
  std::string FGenerationWarning;
};

} // namespace hulvane
