#pragma once
// The parametric yacht-hull generator: a cubic B-spline surface of 7 x 6 control points computed
// from nineteen named design parameters. It owns the form curves, pushes the parameters into
// them, updates them in a fixed order, iterates the two quarter-section area coefficients until
// the hull's displaced volume and centre of buoyancy match the prismatic coefficient and LCB asked
// for, and interpolates the control net through points of the curves.
//
// Its text forms: the nineteen positional data lines of its block (followed by the surface's own
// lines), a stand-alone file headed "[TMarlune]", and the read-only project file (".mlp") whose
// nineteen lines are taken by position in another order.
//
// A generation that raised leaves the generator marked failed: drawing shows the curves as they
// are without trying again, an explicit Update tries again from scratch (and raises again while
// the cause remains), and a parameter change clears the mark.
#include <array>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "foundation/Parameters.h"
#include "hullgen/parametric/MarluneSections.h"
#include "kernel/BSplineSurface.h"

namespace hulvane {

class IGraphics;

using TMarluneNotifyEvent = std::function<void(class TMarlune* Sender)>;
using TMarluneHydrostaticsIterationEvent =
    std::function<void(double Cm, double Cx5, double Cx15, double Volume, double LCB)>;

class TMarlune : public TBSplineSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TMarlune", &TBSplineSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The most passes of the hydrostatic match before it falls back to minimising the error.
  static constexpr int MaxMatchPasses = 50;
  int MatchPassLimit() const { return FMatchPassLimit; }
  void SetMatchPassLimit(int Value) { FMatchPassLimit = Value; }

  TMarlune();
  ~TMarlune() override;

  void DefaultValues();

  // The parameters, each set through its setter: an equal value changes nothing.
  double Loa() const { return FLoa; }
  double Lwl() const { return FLwl; }
  double FwdOverhang() const { return FFwdOverhang; }
  double BMax() const { return FBMax; }
  double Bwl() const { return FBwl; }
  double BTransom() const { return FBTransom; }
  double Tc() const { return FTc; }
  double Cp() const { return FCp; }
  double Cm() const { return FCm; }
  double LCB() const { return FLCB; }
  double Cwp() const { return FCwp; }
  double Lcf() const { return FLcf; }
  double FreeBow() const { return FFreeBow; }
  double FreeMid() const { return FFreeMid; }
  double FreeAft() const { return FFreeAft; }
  double BowCurvature() const { return FBowCurvature; }
  double ForeFoot() const { return FForeFoot; }
  double TransomAngle() const { return FTransomAngle; }
  double FlareAngle() const { return FFlareAngle; }
  double Cx5() const { return FCx5; }
  double Cx15() const { return FCx15; }
  void SetLoa(double Value);
  void SetLwl(double Value);
  void SetFwdOverhang(double Value);
  void SetBMax(double Value);
  void SetBwl(double Value);
  void SetBTransom(double Value);
  void SetTc(double Value);
  void SetCp(double Value);
  void SetCm(double Value);
  void SetLCB(double Value);
  void SetCwp(double Value);
  void SetLcf(double Value);
  void SetFreeBow(double Value);
  void SetFreeMid(double Value);
  void SetFreeAft(double Value);
  void SetBowCurvature(double Value);
  void SetForeFoot(double Value);
  void SetTransomAngle(double Value);
  void SetFlareAngle(double Value);
  void SetCx5(double Value);
  void SetCx15(double Value);
  double AftOverhang() const { return FLoa - (FLwl + FFwdOverhang); }

  bool Mirrored() const { return FMirrored; }
  // Mirrors the drawing of the generator and its curves; changes no geometry.
  void SetMirrored(bool Value);

  double CalculatedVolume() const { return FCalculatedVolume; }
  // An X position.
  double CalculatedLCB() const { return FCalculatedLCB; }
  double CalculatedCP() const { return FCalculatedCP; }
  double CalculatedLCBPercentage() const { return FCalculatedLCBPercentage; }
  // The Cp and LCB (percent of Lwl from its forward end) the generated surface reaches, written
  // as the match writes the curves' values: the parameters show the values reached, and nothing
  // is regenerated for it.
  void ShowReached(double ACp, double ALCBPercent) {
    FCp = ACp;
    FLCB = ALCBPercent;
  }

  TParameters& Parameters() const { return *FParameters; }
  TParameterValue GetParameterValue(const std::string& AName) const;
  void SetParameterValue(const std::string& AName, const TParameterValue& AValue);

  // Generates the hull when it is not up to date or when the last generation failed; then
  // OnUpdate. An exception of the generation propagates and leaves the generator failed.
  void Update();
  bool Updated() const { return FUpdated; }
  bool Failed() const { return FFailed; }
  void Invalidate();
  void UpdateCurves();
  void UpdateSurface();
  void ApplyLimits();
  void CalculateHydrostatics();
  void MatchHydrostatics();
  // The aft and forward quarter areas that give volume V with its centre at X over the coarse
  // stations 0, 5, 10, 15 and 20.
  void QuarterAreas(double V, double X, double& A5, double& A15) const;

  TSection& GetSection(int Index) const { return *FSections.at(Index); }
  int SectionCount() const { return MarluneStationCount; }
  TProfile& Profile() const { return *FProfile; }
  TSheerLine& SheerLine() const { return *FSheerline; }
  TWaterline& Waterline() const { return *FWaterline; }
  TMidSection& MidSection() const { return *FMidSection; }
  TApSection& ApSection() const { return *FApSection; }
  TQuarterSection& AftQuarter() const { return *FAftQuarter; }
  TQuarterSection& FwdQuarter() const { return *FFwdQuarter; }
  TTransom& Transom() const { return *FTransom; }
  TDiagonal& Diagonal1() const { return *FDiagonal1; }
  TDiagonal& Diagonal2() const { return *FDiagonal2; }
  TDiagonal& Diagonal3() const { return *FDiagonal3; }

  TMaxMin Size() const override { return FSize; }

  // Copies the parameters, Cx5, Cx15, the mirroring and the surface.
  void AssignMarlune(const TMarlune& AYacht);
  std::unique_ptr<TMarlune> CopyMarlune() const;

  // The form curves, updated first unless the generation failed (a failure while updating them
  // marks it failed and reaches the console; drawing never raises it).
  void DrawCurves(IGraphics& View);
  void DrawConstruction(IGraphics& View);
  // Copies of the current curves, nothing updated.
  void PreviewDraw(IGraphics& View);
  // Copies of every control point of the curves and the surface, for picking; the caller owns it.
  std::unique_ptr<TPolyline> SelectPoints() const;

  // The nineteen data lines, then the surface's lines.
  void WriteDataToFile(std::ostream& F) const override;
  // Reads the nineteen data lines by position (value after the first "=", "," accepted as the
  // decimal separator), then the surface. A value that is no number raises "Unable to convert
  // string to number (<text>)"; the lines before it keep their values.
  void ReadDataFromFile(std::istream& F) override;
  void SaveToFile(const std::string& FileName) const;
  // Raises "TMarlune.LoadFromFile - File does not contain a Marlune Hull" unless the first line
  // is "[TMarlune]".
  void LoadFromFile(const std::string& FileName);
  // The project file's nineteen lines by position, then Invalidate.
  void LoadFromMarluneProject(const std::string& FileName);
  void ReadMarluneProject(std::istream& F);

  void SetOnInvalidate(TMarluneNotifyEvent AEvent) { FOnInvalidate = std::move(AEvent); }
  void SetOnUpdate(TMarluneNotifyEvent AEvent) { FOnUpdate = std::move(AEvent); }
  void SetOnMessage(TMarluneMessageEvent AEvent) { FOnMessage = std::move(AEvent); }
  void SetOnIteration(TMarluneHydrostaticsIterationEvent AEvent) { FOnIteration = std::move(AEvent); }

private:
  using TSetter = void (TMarlune::*)(double);
  struct TParameterField {
    const char* Name;
    double TMarlune::*Field;
    TSetter Setter;
  };
  static const std::array<TParameterField, 19>& ParameterFields();

  void DefineParameters();
  void DoMessage(const std::string& AText) const;
  void DoIteration() const;
  // Stores a changed value and clears the failed mark; false for an equal value.
  bool Store(double& Field, double Value);

  void InvalidateLengths(bool WithTransom);
  void InvalidateProfileAndSheer();
  void InvalidateStem();
  void InvalidateQuarters();
  void InvalidateProfile();
  void InvalidateSheerLine();
  void InvalidateWaterline();
  void InvalidateMidSection();
  void InvalidateApSection();
  void InvalidateFwdQuarter();
  void InvalidateAftQuarter();
  void AssignSectionInputs(TSection& S);
  void InvalidateSections();
  void InvalidateDiagonals();
  void InvalidateTransom();
  void ClearQuarterOffsets();
  void ClearAllOffsets();
  void NotifyInvalidate();

  void GenerateHull();
  void UpdateCurvesForDrawing();
  void PushSectionInputs(TSection& S);
  void UpdateProfile();
  void UpdateSheerLine();
  void UpdateWaterline();
  void UpdateSolvedSection(TSection& S, double& Coefficient);
  void UpdateApSection();
  void UpdateDiagonals();
  void UpdateTransom();
  void UpdateSections();
  void CalculateSize();
  // The squared misses of LCB and Cp after setting one quarter coefficient.
  double HydrostaticsError(bool Aft, double Value);
  bool IsPlainSection(const TSection& S) const;

  double FLoa = 0, FLwl = 0, FFwdOverhang = 0, FBMax = 0, FBwl = 0, FBTransom = 0, FTc = 0;
  double FCp = 0, FCm = 0, FLCB = 0, FCwp = 0, FLcf = 0;
  double FFreeBow = 0, FFreeMid = 0, FFreeAft = 0, FBowCurvature = 0, FForeFoot = 0;
  double FTransomAngle = 0, FFlareAngle = 0;
  double FCx5 = 0, FCx15 = 0;
  double FCalculatedVolume = 0, FCalculatedLCB = 0, FCalculatedCP = 0, FCalculatedLCBPercentage = 0;

  std::unique_ptr<TProfile> FProfile;
  std::unique_ptr<TSheerLine> FSheerline;
  std::unique_ptr<TWaterline> FWaterline;
  std::unique_ptr<TDiagonal> FDiagonal1, FDiagonal2, FDiagonal3;
  std::unique_ptr<TMidSection> FMidSection;
  std::unique_ptr<TApSection> FApSection;
  std::unique_ptr<TQuarterSection> FFwdQuarter, FAftQuarter;
  std::unique_ptr<TTransom> FTransom;
  std::array<std::unique_ptr<TSection>, MarluneStationCount> FPlainSections;
  std::array<TSection*, MarluneStationCount> FSections{};

  TMaxMin FSize;
  std::unique_ptr<TParameters> FParameters;
  bool FUpdated = false;
  bool FFailed = false;
  bool FMirrored = false;
  int FMatchPassLimit = MaxMatchPasses;
  TMarluneNotifyEvent FOnInvalidate;
  TMarluneNotifyEvent FOnUpdate;
  TMarluneMessageEvent FOnMessage;
  TMarluneHydrostaticsIterationEvent FOnIteration;
};

} // namespace hulvane
