#pragma once
// The form curves of a monohull: principal dimensions and form choices (bow and stern styles,
// parallel middle body, flats, transom) from which the named network curves of the hull's
// framework are built: midship sections, stem, stern, decks, flat-of-side and flat-of-bottom
// lines and transom, on the positive Y side. Every dimension but the length is stored as a ratio
// to another dimension, so that a new length scales the whole form; each setter clamps its value
// against the dimensions it depends on, read at the time of the call. A change marks the node
// changed; whoever needs the curves brings it up to date, which rebuilds every key point and curve
// (references to the previous curves become invalid).
//
// X is longitudinal (aft perpendicular at 0, forward perpendicular at the length), Y transverse,
// Z vertical from the baseline. Angles are radians here and degrees in the parameter list.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetNode.h"
#include "foundation/Geom.h"
#include "foundation/Parameters.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TInitialSizing;

enum TCNMonoHullFormCurvesEndOption : uint8_t { eoAftEnd, eoForeEnd };
using TCNMonoHullFormCurvesEndOptions = TCNSet<TCNMonoHullFormCurvesEndOption, uint8_t>;

enum TCNMonoHullFormCurveBowStyle : uint8_t {
  bsStraightBow,
  bsVerticalBow,
  bsKnuckledBulb,
  bsSquareBulb,
  bsRoundedBulb,
  bsFlatTopBulb,
  bsGooseneckBulb,
  bsLowBulb
};

enum TCNMonoHullFormCurveSternStyle : uint8_t { bsCentreline, bsSingleSkeg, bsSternPost };

// The style names that the text formats, the parameter list and the drop-down lists use.
const std::array<std::string, 8>& MonohullBowStyleNames();
const std::array<std::string, 3>& MonohullSternStyleNames();

// "[eoAftEnd,eoForeEnd]", "[eoForeEnd]", "[]"; reading looks for each option's name in any case.
std::string MonohullEndOptionsText(TCNMonoHullFormCurvesEndOptions AOptions);
TCNMonoHullFormCurvesEndOptions MonohullEndOptionsFromText(std::string_view AText);

// What to do at a point just added to a curve.
enum TCNPointConstraintRequest : uint8_t {
  pcrNone,
  pcrOverrideTangent,
  pcrInterpolate,
  pcrTangentX,
  pcrTangentY,
  pcrTangentZ,
  pcrRelaxedIn,
  pcrRelaxedOut,
  pcrKnuckle
};
// What governs the span from the last point added to the next one.
enum TCNRangeConstraintRequest : uint8_t { rcrStraight, rcrBlend };

// Builds one network curve point by point with its constraints; it does not own the curve.
class TCNMonohullCurveFactory {
public:
  TCNCurve* Curve() const { return FCurve; }
  // A new curve of that name becomes the one being built; the caller owns it.
  std::unique_ptr<TCNCurve> CreateCurve(const std::string& AName);
  // A plane constraint that keeps the curve at constant X, Y or Z; the curve gives its position.
  void Plane(TOrthogonalPlane AOrthogonal, double AOffset = 0);
  TCNPoint* Add(double X, double Y, double Z, TCNPointConstraintRequest AConstraint = pcrNone);
  TCNPoint* Add(const TMVector& APoint, TCNPointConstraintRequest AConstraint = pcrNone);
  TCNPoint* Add(const TRPoint& APoint, TCNPointConstraintRequest AConstraint = pcrNone);
  // A point that follows APoint (a vertex of another curve), so that both curves share it.
  TCNPoint* Add(TCNPoint* APoint, TCNPointConstraintRequest AConstraint = pcrNone);
  // Governs the span from the last point to the next one added.
  void Add(TCNRangeConstraintRequest ARangeConstraint);
  void SurfaceTangent(TCNRibbonTangentType ASurfaceTangent);
  void CurveOptions(TCNCurveOptions AOptions);

private:
  void ApplyConstraint(TCNPointConstraintRequest AConstraint);
  TCNCurve* FCurve = nullptr;
};

class TCNMonohullFormCurves : public TCNNode {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNMonohullFormCurves", &TCNNode::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  static constexpr int KeyPointCount = 31;
  // The curve slots in build order.
  enum TFormCurve : uint8_t {
    fcMidshipAft,
    fcMidshipForward,
    fcMidshipCL,
    fcMidshipKeel,
    fcMidshipFlatOfBottom,
    fcMidshipFlatOfSide,
    fcMidshipDeck,
    fcStem,
    fcForwardDeck,
    fcForwardFlatOfSide,
    fcForwardFlatOfBottom,
    fcStemTangent,
    fcStern,
    fcAftDeck,
    fcAftFlatOfSide,
    fcAftFlatOfBottom,
    fcTransom,
    FormCurveCount
  };
  // ".MidshipAft" and so on, appended to the node's name.
  static const char* CurveSuffix(TFormCurve ACurve);

  TCNMonohullFormCurves();
  ~TCNMonohullFormCurves() override;

  void DoUpdate() override;
  void Invalidate() override { FUpdated = false; }
  bool Updated() override { return FUpdated; }
  // The 29-line node block: name, end options, switches, styles, length and the ratios.
  void ReadDataFromFile(std::istream& F) override;
  void WriteDataToFile(std::ostream& F) override;
  void Draw(IGraphics& View) override;
  void DrawPoints(IGraphics& View);
  void DrawCurves(IGraphics& View);

  // The 23-line parameter block (the node block without the name, the length and the ratios that
  // the initial sizing gives).
  void WriteParametersToFile(std::ostream& F);
  void ReadParametersFromFile(std::istream& F);
  // A file headed "[TCNMonohullFormCurves]" and the node block; raises "File does not contain
  // TCNMonohullFormCurves data" for another first line.
  void LoadFromFile(const std::string& AFileName);
  // Every built curve as "[TCNCurve]", its block and an empty line.
  void SaveCurvesToFile(const std::string& AFileName);

  // The defaults, through the clamping setters in an order that lets each clamp hold.
  void InitialiseValues();
  // The switches, the length and the ratios; no end options, styles or change.
  void Assign(const TCNMonohullFormCurves& AFormCurves);
  // Everything that defines the form: Assign, the end options, the styles, every switch, every
  // ratio and the name; the node changes. Copies and undo records of the entity take this.
  void CopyDefinition(const TCNMonohullFormCurves& AFormCurves);
  // Length, breadth, depth, draught and the middle body's ends from a sizing; no change.
  void Assign(const TInitialSizing& AInitialDesign);
  static void EnumerateBowStyles(std::vector<std::string>& AStrings);
  static void EnumerateSternStyles(std::vector<std::string>& AStrings);

  TParameters& Parameters() { return *FParameters; }
  // The parameter list's reads and writes by name: a name that is not in the list reads as the
  // name followed by " not found", and a write of it takes that text as the written value. Every
  // write ends with a rebuild.
  TParameterValue GetParameterValue(const std::string& AName);
  void SetParameterValue(const std::string& AName, TParameterValue& AValue);
  // The built curves in build order; brings the node up to date first.
  TCNCurves& Curves();
  // Key point n, nullptr when not built; brings the node up to date first.
  const TRPoint* KeyPoint(int Index);
  // The built curve of the slot, nullptr when not built; brings the node up to date first.
  TCNCurve* FormCurve(TFormCurve ACurve);
  TMaxMin Size();
  // Clears and rebuilds the key points and curves at once.
  void Rebuild();

  // --- derived dimensions
  double Length() const { return FLength; }
  void SetLength(double Value);
  double ForePerpendicular() const { return FLength; }
  void SetForePerpendicular(double Value) { SetLength(Value); }
  double AftPerpendicular() const { return 0; }
  double Breadth() const { return FLength * FBreadthLengthRatio; }
  void SetBreadth(double Value);
  double Depth() const { return Breadth() * FDepthBreadthRatio; }
  void SetDepth(double Value);
  double DesignDraught() const { return Depth() * FDesignDraughtRatio; }
  void SetDesignDraught(double Value);
  double SurfaceTop() const { return Depth() * FSurfaceTopDepthRatio; }
  void SetSurfaceTop(double Value);
  double StemOverhang() const { return (SurfaceTop() - DesignDraught()) * FStemOverhangGradient; }
  void SetStemOverhang(double Value);
  double SternOverhang() const { return FLength * FSternOverhangLengthRatio; }
  void SetSternOverhang(double Value);
  double XMin() const { return -SternOverhang(); }
  void SetXMin(double Value) { SetSternOverhang(-Value); }
  double XMax() const { return FLength + StemOverhang(); }
  void SetXMax(double Value) { SetStemOverhang(Value - FLength); }
  double ParallelMiddleBodyAft() const;
  void SetParallelMiddleBodyAft(double Value);
  double ParallelMiddleBodyForward() const;
  void SetParallelMiddleBodyForward(double Value);
  double ParallelMiddleBody() const { return ParallelMiddleBodyForward() - ParallelMiddleBodyAft(); }
  void SetParallelMiddleBody(double Value);
  double XMid() const { return (ParallelMiddleBodyAft() + ParallelMiddleBodyForward()) / 2; }
  void SetXMid(double Value);
  double ParallelDeckAft() const;
  void SetParallelDeckAft(double Value);
  double ParallelDeckForward() const;
  void SetParallelDeckForward(double Value);
  double KeelWidth() const { return Breadth() * FKeelWidthRatio; }
  void SetKeelWidth(double Value);
  double RiseOfFloor() const { return (Breadth() - KeelWidth()) * FRiseOfFloorRatio; }
  void SetRiseOfFloor(double Value);
  double BilgeRadius() const { return Breadth() * FBilgeRadiusRatio; }
  void SetBilgeRadius(double Value);
  double ForefootRadius() const { return Depth() * FForeFootRadiusRatio; }
  void SetForefootRadius(double Value);
  double StemRadius() const { return Breadth() * FStemRadiusRatio; }
  void SetStemRadius(double Value);
  double BulbLength() const { return FLength * FBulbLengthRatio; }
  void SetBulbLength(double Value);
  double BulbTipHeight() const { return DesignDraught() * FBulbTipHeightRatio; }
  void SetBulbTipHeight(double Value);
  double TransomBreadth() const;
  void SetTransomBreadth(double Value);
  double TransomImmersion() const { return DesignDraught() * FTransomImmersionRatio; }
  void SetTransomImmersion(double Value);
  double TransomAngle() const { return FTransomAngle; }
  void SetTransomAngle(double Value);
  double KeelAft() const { return ParallelMiddleBodyAft() * FKeelAftRatio; }
  void SetKeelAft(double Value);
  double KeelForward() const;

  bool HasParallelMiddleBody() const;
  void SetHasParallelMiddleBody(bool Value);
  bool HasKeelWidth() const { return KeelWidth() > 0.005; }
  bool HasRiseOfFloor() const { return RiseOfFloor() > 0.005; }
  bool HasParallelDeckAft() const { return Breadth() - TransomBreadth() > 0.05; }
  bool HasFlatOfSide() const { return FHasFlatOfSide; }
  void SetHasFlatOfSide(bool Value);
  bool HasFlatOfBottom() const { return FHasFlatOfBottom; }
  void SetHasFlatOfBottom(bool Value);
  bool HasBulb() const { return FHasBulb; }
  void SetHasBulb(bool Value);
  bool HasFullWidthTransom() const { return FHasFullWidthTransom; }
  void SetHasFullWidthTransom(bool Value);
  TCNMonoHullFormCurveBowStyle BowStyle() const { return FBowStyle; }
  void SetBowStyle(TCNMonoHullFormCurveBowStyle Value);
  TCNMonoHullFormCurveSternStyle SternStyle() const { return FSternStyle; }
  void SetSternStyle(TCNMonoHullFormCurveSternStyle Value);
  std::string BowStyleAsString() const;
  void SetBowStyleAsString(std::string_view Value);
  std::string SternStyleAsString() const;
  void SetSternStyleAsString(std::string_view Value);
  TCNMonoHullFormCurvesEndOptions EndOptions() const { return FEndOptions; }
  void SetEndOptions(TCNMonoHullFormCurvesEndOptions Value);

  // --- the stored ratios, as the "Internal Ratios" of the parameter list write them
  double BreadthLengthRatio() const { return FBreadthLengthRatio; }
  double DepthBreadthRatio() const { return FDepthBreadthRatio; }
  double DesignDraughtRatio() const { return FDesignDraughtRatio; }
  double SurfaceTopDepthRatio() const { return FSurfaceTopDepthRatio; }
  double StemRadiusRatio() const { return FStemRadiusRatio; }
  double ParallelMiddleBodyAftRatio() const { return FParallelMiddleBodyAftRatio; }
  double ParallelMiddleBodyFwdRatio() const { return FParallelMiddleBodyFwdRatio; }
  // The named ratio field ("BreadthLengthRatio" ... "DeckRadiusRatio"), nullptr for another name.
  double* RatioField(std::string_view AName);
  // Writes the named ratio: a differing value is stored and the node changes ("DeckRadiusRatio"
  // clamped to 0 .. 0.5 first). False for a name that is not a ratio.
  bool SetRatio(std::string_view AName, double Value);

private:
  void ClearGeometry();
  void BuildKeyPoints();
  void BuildCurves();
  void BuildMidship();
  void BuildStem();
  void BuildForwardLines();
  void BuildAft();
  TCNCurve* Take(TFormCurve ASlot, std::unique_ptr<TCNCurve> ACurve);
  // The bulb's blend point between its upper contour and the raked stem; false when the lower
  // curve is degenerate.
  bool BlendPoint(TMVector& APoint, const TMVector& AFlatTopLast);
  void SetPoint(int Index, double X, double Y, double Z);
  void AddParameters();
  void WriteParametersToFile(std::ostream& F, bool ANodeBlock);
  void ReadParametersFromFile(std::istream& F, bool ANodeBlock);
  // Sets a ratio through its dimension setter: clamped, stored as value / reference, changed.
  void StoreRatio(double& ARatio, double AValue, double AMin, double AMax, double ACurrent, double AReference);

  bool FUpdated = false;
  TCNMonoHullFormCurvesEndOptions FEndOptions;
  std::array<std::unique_ptr<TRPoint>, KeyPointCount> FPoints;
  std::unique_ptr<TParameters> FParameters;
  TCNCurves FCurves;
  TMaxMin FSize;
  TCNMonoHullFormCurveBowStyle FBowStyle = bsKnuckledBulb;
  TCNMonoHullFormCurveSternStyle FSternStyle = bsCentreline;
  bool FHasBulb = true;
  bool FHasFlatOfSide = true;
  bool FHasFlatOfBottom = true;
  bool FHasFullWidthTransom = false;
  bool FHasParallelMiddleBody = true;
  double FLength = 100;
  double FBreadthLengthRatio = 0.2;
  double FDepthBreadthRatio = 0.6;
  double FStemOverhangGradient = 0;
  double FSternOverhangLengthRatio = 0;
  double FParallelMiddleBodyAftRatio = 0.4;
  double FParallelMiddleBodyFwdRatio = 0.6;
  double FParallelDeckAftRatio = 0;
  double FParallelDeckForwardRatio = 0;
  double FKeelWidthRatio = 0;
  double FRiseOfFloorRatio = 0;
  double FBilgeRadiusRatio = 0;
  double FForeFootRadiusRatio = 0;
  double FDesignDraughtRatio = 0.5;
  double FBulbTipHeightRatio = 0.6;
  double FBulbLengthRatio = 0;
  double FTransomBreadthRatio = 0.5;
  double FTransomImmersionRatio = 0;
  double FStemRadiusRatio = 0.2;
  double FTransomAngle = 0;
  double FKeelAftRatio = 0;
  double FSurfaceTopDepthRatio = 1.2;
  std::array<std::unique_ptr<TCNCurve>, FormCurveCount> FFormCurves;
  // The manager of the built curves: they find one another among themselves (who shares whose
  // points), which the topology and the generator's network need; messages go on to this node's
  // own manager.
  class TCurvesManager : public ICNManager {
  public:
    explicit TCurvesManager(TCNMonohullFormCurves& AOwner) : FOwner(AOwner) {}
    TCNNode* FindNode(const std::string& Name) override;
    std::unique_ptr<TCNNodes> GetAllNodes() override;
    void TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) override;
    void ClearInfo(const TObject* AObjectReference) override;

  private:
    TCNMonohullFormCurves& FOwner;
  };
  TCurvesManager FCurvesManager{*this};
  // The curve point built at each key point during one build (entry 19: the blend point).
  std::array<TCNPoint*, KeyPointCount> FTable{};
};

} // namespace hulvane
