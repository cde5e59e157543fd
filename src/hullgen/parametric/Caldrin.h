#pragma once
// The parametric ship-hull generator: a cubic B-spline surface whose control net (one column of
// 12 points per station, from the transom to the stem) is generated from a few named dimensions
// of a single-screw merchant-ship form. The generation runs in two stages: construction curves
// computed straight from the parameters (each parameter change rebuilds the ones that depend on
// it), then, in Calc, blending curves at the bow and stern, the columns and the net.
//
// Coordinates: X forward from the aft perpendicular, Y the half-breadth (one side only), Z up
// from the baseline.
//
// Its text forms: the 27 positional data lines of its block (followed by the surface's own
// lines) and a stand-alone file headed "[TCaldrin]".
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "foundation/Parameters.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/PolylineList.h"

namespace hulvane {

class IGraphics;

enum TBowShape : uint8_t { bsNoBulb, bsBulb };
enum TLengthScale : uint8_t { lsGeoSim, ls1DScale };

class TCaldrin : public TBSplineSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TCaldrin", &TBSplineSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCaldrin();
  ~TCaldrin() override;

  virtual void ProgressDone() {}
  virtual void ProgressMessage(const std::string& /*Text*/) {}
  virtual void ProgressGauge(int /*Percent*/) {}
  virtual void DefaultValues();
  // The full generation. An exception of any step ends it there: what was built so far stays.
  virtual void Calc();
  virtual void PreviewDraw(IGraphics& View);
  virtual void SaveToFile(const std::string& FileName) const;
  // Raises "File does not contain a Caldrin Definition" unless the first line carries the class
  // name from its second character; nothing is read then.
  virtual void LoadFromFile(const std::string& FileName);

  TMaxMin Size() const override { return FSize; }
  // The 27 data lines, then the surface's lines.
  void WriteDataToFile(std::ostream& F) const override;
  // The 27 lines by position (the keys are not compared), stored without setters or limits; then
  // the construction curves are rebuilt and the saved control net is read.
  void ReadDataFromFile(std::istream& F) override;

  // Rebuilds the construction curves only (clears the net first).
  void CalcCurves();
  // A geometry file of the construction curves and a copy of the surface.
  void ExportToFile(const std::string& FileName) const;

  void AssignCaldrin(const TCaldrin& AShip);
  std::unique_ptr<TCaldrin> CopyCaldrin() const;

  TParameters& Parameters() const { return *FParameters; }
  TParameterValue GetParameterValue(const std::string& AName) const;
  void SetParameterValue(const std::string& AName, const TParameterValue& AValue);

  TPolyline* GetColumn(int Index) const { return FColumns->GetPolyline(Index); }
  int ColCount() const { return FColumns->Count(); }
  int NumColumns() const { return FNumColumns; }
  int FirstBowColumn() const { return FFirstBowColumn; }
  double XMin() const { return -FTransomBehindAP; }
  double XMid() const { return FLbp / 2; }
  double XMax() const { return FLbp + FForeOverHang; }

  // The message of the last rebuild of construction curves that a setter started and that
  // failed (empty when it went through); Calc raises it again.
  const std::string& CurvesError() const { return FCurvesError; }

  // Parameters.
  double Beam() const { return FBeam; }
  double Depth() const { return FDepth; }
  double BilgeRadius() const { return FBilgeRadius; }
  double Lbp() const { return FLbp; }
  double BowRadiusAtDeck() const { return FBowRadiusAtDeck; }
  double ParallelDeck() const { return FParallelDeck; }
  double ParallelDeckF() const { return FParallelDeckF; }
  double ParallelDeckA() const { return FParallelDeckA; }
  double ParallelDeckFullNess() const { return FParallelDeckFullNess; }
  double BeamAtTransom() const { return FBeamAtTransom; }
  double SternPost() const { return FSternPost; }
  double ForeOverHang() const { return FForeOverHang; }
  double BowCurvature() const { return FBowCurvature; }
  double Draught() const { return FDraught; }
  double BulbRootRadius() const { return FBulbRootRadius; }
  double BulbLength() const { return FBulbLength; }
  double BulbRadius() const { return FBulbRadius; }
  double ForeFootRadius() const { return FForeFootRadius; }
  double StemRadius() const { return FStemRadius; }
  double BowFullNess() const { return FBowFullNessx; }
  double FOSBowVirtual() const { return FFOSBowVirtual; }
  double FOSAftVirtual() const { return FFOSAftVirtual; }
  TBowShape BowShape() const { return FBowShape; }
  TLengthScale LengthModification() const { return FLengthModification; }
  double TransomImmersion() const { return FTransomImmersion; }
  double TransomBeam() const { return FTransomBeam; }
  double TransomCurvature() const { return FTransomCurvature; }
  double TransomLowerAngle() const { return FTransomLowerAngle; }
  double TransomUpperAngle() const { return FTransomUpperAngle; }
  double TransomRadius() const { return FTransomRadius; }
  double TransomBehindAP() const { return FTransomBehindAP; }
  double FlatOfSideBow() const { return FFOSBow; }
  double FlatOfSideAft() const { return FFOSAft; }
  double StRootHeight() const { return FStRootHeight; }
  double StShaftHeight() const { return FStShaftHeight; }
  double StBossToRoot() const { return FStBossToRoot; }
  double StFlatOfBottomStart() const { return FStFlatOfBottomStart; }
  double AftBulbTrailingEdge() const { return FAftBulbTrailingEdge; }
  double StBossRadius() const { return FStBossRadius; }
  double StIntermeadiateHeight() const { return FStIntermeadiateHeight; }
  double StBossStart() const { return FStBossStart; }
  double StFullNess() const { return FStFullNess; }
  bool HasBulb() const { return FBowShape == bsBulb; }
  std::string BowShapeAsString() const { return HasBulb() ? "Bulb" : "NoBulb"; }

  void SetBeam(double Value);
  void SetDepth(double Value);
  void SetBilgeRadius(double Value);
  void SetLbp(double Value);
  void SetBowRadiusAtDeck(double Value);
  void SetParallelDeck(double Value);
  void SetParallelDeckF(double Value);
  void SetParallelDeckA(double Value);
  void SetFlatOfSideBow(double Value);
  void SetFlatOfSideAft(double Value);
  void SetForeOverHang(double Value);
  void SetBowCurvature(double Value);
  void SetDraught(double Value);
  void SetBulbLength(double Value);
  void SetBulbRadius(double Value) { FBulbRadius = Value; }
  void SetForeFootRadius(double Value);
  void SetStemRadius(double Value) { FStemRadius = Value; }
  void SetTransomImmersion(double Value);
  void SetTransomBeam(double Value);
  void SetTransomCurvature(double Value);
  void SetTransomBehindAP(double Value);
  void SetStRootHeight(double Value);
  void SetStShaftHeight(double Value);
  void SetStBossToRoot(double Value);
  void SetStFlatOfBottomStart(double Value);
  void SetStBossRadius(double Value);
  void SetStBossStart(double Value);
  void SetStIntermeadiateHeight(double Value);
  void SetBowShape(TBowShape Value);
  void SetHasBulb(bool Value) { SetBowShape(Value ? bsBulb : bsNoBulb); }
  void SetBowShapeAsString(const std::string& Value);
  void SetParallelDeckFullNess(double Value);
  void SetBeamAtTransom(double Value);
  void SetSternPost(double Value) { FSternPost = Value; }
  void SetBowFullNess(double Value) { FBowFullNessx = Value; }
  void SetTransomLowerAngle(double Value) { FTransomLowerAngle = Value; }
  void SetTransomUpperAngle(double Value) { FTransomUpperAngle = Value; }
  void SetTransomRadius(double Value) { FTransomRadius = Value; }
  void SetAftBulbTrailingEdge(double Value) { FAftBulbTrailingEdge = Value; }
  void SetStFullNess(double Value) { FStFullNess = Value; }

  // Construction steps (each rebuilds one curve or group of values).
  void CalcFlatOfSideExtents();
  // Raises when the flat of side leaves a negative number of intermediate columns.
  void CalcColumnStations();
  void CalcMidSection();
  void CalcStem();
  void CalcStemSide();
  void CalcBowFlatTangent();
  void CalcXParamF();
  void CalcBowFullness();
  void CalcStern();
  void CalcDeckLine();
  void CalcTransom();
  void CalcProjection();
  void CalcAftFlatTangent();
  void CalcXParamL();
  void CalcDeck();
  void CalcSize();
  void CalcBowBlenders();
  void CalcBowColumns();
  void CalcBulb();
  void CalcAftBlenders();
  void CalcAftColumns();
  void CalcMesh();
  // The half-breadth at P's station and height from a blending spline across the stern; the
  // spline is kept in Bls.
  double AftHalfBreadth(double X, double Y, double Z);
  void SmoothMeshPoint(int I, int J);

  // Construction curves, for drawing, tests and the entity.
  TBSpline& Stem() const { return *FStem; }
  TBSpline& Stern() const { return *FStern; }
  TBSpline& FullStern() const { return *FFullStern; }
  TBSpline& SternSide() const { return *FSternSide; }
  TBSpline& Deckline() const { return *FDeckline; }
  TBSpline& Deck() const { return *FDeck; }
  TBSpline& MidSection() const { return *FMidSection; }
  TBSpline& Transom() const { return *FTransom; }
  TBSpline& BowFlatTangent() const { return *FBowFlatTangent; }
  TBSpline& AftFlatTangent() const { return *FAftFlatTangent; }
  TBSpline& BowFullNessCurve() const { return *FBowFullNess; }
  TBSpline& Projection() const { return *FProjection; }
  TBSpline& AftFullness() const { return *FAftFullness; }
  TBSpline& TempLine() const { return *FTempLine; }
  TPolyline& XParamL() const { return *FXParaml; }
  TPolyline& XParamF() const { return *FXParamF; }
  TBSplineList& BowBlenders() const { return *FBowBlenders; }
  TBSplineList& AftBlenders() const { return *FAftBlenders; }
  TBSplineList& BlendingSplines() const { return *FBls; }
  TPolylineList& Verts() const { return *FVerts; }

protected:
  void DefineParameters();
  // Runs construction steps for a setter; a failure is kept in CurvesError instead of raising.
  void Rebuild(std::initializer_list<void (TCaldrin::*)()> Steps);
  void RebuildDeckGroup();

  TMaxMin FSize;
  std::unique_ptr<TParameters> FParameters;
  int FNumColumns = 0;
  int FFirstBowColumn = 0;
  TLengthScale FLengthModification = lsGeoSim;
  double FBeam = 0, FDepth = 0, FBilgeRadius = 0, FLbp = 0, FBowRadiusAtDeck = 0;
  double FParallelDeck = 0, FParallelDeckF = 0, FParallelDeckA = 0, FParallelDeckFullNess = 0;
  double FBeamAtTransom = 0, FSternPost = 0, FForeOverHang = 0, FBowCurvature = 0, FDraught = 0;
  double FBulbRootRadius = 0, FBulbLength = 0, FBulbRadius = 0, FForeFootRadius = 0, FStemRadius = 0;
  double FBowFullNessx = 0, FFOSBowVirtual = 0, FFOSAftVirtual = 0;
  TBowShape FBowShape = bsNoBulb;
  double FTransomImmersion = 0, FTransomBeam = 0, FTransomCurvature = 0, FTransomLowerAngle = 0;
  double FTransomUpperAngle = 0, FTransomRadius = 0, FTransomBehindAP = 0, FFOSBow = 0, FFOSAft = 0;
  double FStRootHeight = 0, FStShaftHeight = 0, FStBossToRoot = 0, FStFlatOfBottomStart = 0;
  double FAftBulbTrailingEdge = 0, FStBossRadius = 0, FStIntermeadiateHeight = 0, FStBossStart = 0;
  double FStFullNess = 0;

  std::unique_ptr<TPolyline> FXParaml, FXParamF;
  std::unique_ptr<TPolylineList> FColumns;
  std::unique_ptr<TBSpline> FStem, FStern, FFullStern, FDeckline, FDeck, FMidSection, FTransom;
  std::unique_ptr<TBSpline> FBowFlatTangent, FAftFlatTangent, FBowFullNess, FSternSide, FProjection;
  std::unique_ptr<TBSpline> FTempLine, FAftFullness;
  std::unique_ptr<TBSplineList> FBowBlenders, FAftBlenders, FBls;
  std::unique_ptr<TPolylineList> FVerts;
  std::string FCurvesError;

private:
  bool ReshapedByBulb(int Column, int Row) const;
  void CutAtSingleCrossing(TPolyline& Column, const TPolyline& Vert, int Blender, int Count);
  void AppendCrossing(TPolyline& Column, const TPolyline& Vert, int Blender);
};

using TProgressMessage = std::function<void(const std::string& S)>;
using TProgressGauge = std::function<void(int I)>;

// The generator as the document entity holds it: progress events, the hull's boundaries and the
// points offered for picking.
class TCaldrinVisual : public TCaldrin {
public:
  static constexpr TClassDescriptor ClassInfo{"TCaldrinVisual", &TCaldrin::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  bool Mirrored = false;
  void SetOnMessage(TProgressMessage AEvent) { FOnMessage = std::move(AEvent); }
  void SetOnGauge(TProgressGauge AEvent) { FOnGauge = std::move(AEvent); }
  void ProgressMessage(const std::string& Text) override {
    if (FOnMessage)
      FOnMessage(Text);
  }
  void ProgressGauge(int Percent) override {
    if (FOnGauge)
      FOnGauge(Percent);
  }
  void DrawBoundaries(IGraphics& View);
  void PreviewDrawBoundaries(IGraphics& View);
  // Copies of the control points of the boundary curves, then of the net; the caller owns it.
  std::unique_ptr<TPolyline> SelectPoints() const;
  std::unique_ptr<TCaldrinVisual> Copy() const;
  // The boundary set: copies of the curves and the three straight lines.
  std::unique_ptr<TPolylineList> Boundaries() const;

private:
  void DrawSet(IGraphics& View, bool AsPolygons);
  TProgressMessage FOnMessage;
  TProgressGauge FOnGauge;
};

} // namespace hulvane
