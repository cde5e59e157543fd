#pragma once
// The principal dimensions of a vessel as a rectangular block: the perpendiculars and extents
// along the length, the breadths, the depth and the draught, kept consistent by coupling rules
// (a perpendicular drags its extent along, an optional scaling of breadth with length and of
// depth with breadth). The block gives its characteristic points, its outline lines and its
// faces, edits through a parameter set and reads and writes a ten-line text block.
#include <iosfwd>
#include <memory>
#include <string>

#include "foundation/Geom.h"
#include "foundation/Parameters.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class IGraphics;
class TPolygonList;
class TPolylineList;

class TOutlineDimensions : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TOutlineDimensions", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TOutlineDimensions();
  ~TOutlineDimensions() override;
  TOutlineDimensions(const TOutlineDimensions&) = delete;
  TOutlineDimensions& operator=(const TOutlineDimensions&) = delete;

  // The defaults: AP 0, FP 100, extents 0 and 100, depth 12, draught 6, breadths 20. The scale
  // flags stay.
  void Initialise();
  // The eight dimensions and both flags.
  void Assign(const TOutlineDimensions& AOutlineDimensions);
  void Invalidate();
  void Update();

  double AP() const { return FAP; }
  double FP() const { return FFP; }
  double XMin() const { return FXMin; }
  double XMax() const { return FXMax; }
  double Breadth() const { return FBreadth; }
  double BreadthWL() const { return FBreadthWL; }
  double Depth() const { return FDepth; }
  double Draught() const { return FDraught; }
  double Midship() const { return (FAP + FFP) / 2; }
  double LBP() const { return FFP - FAP; }
  double LOA() const { return FXMax - FXMin; }
  double ForwardOverhang() const { return FXMax - FFP; }
  double AftOverhang() const { return FAP - FXMin; }
  TMaxMin Size() const;

  // The writers keep the block consistent (see the source for each rule); an unchanged value
  // does nothing.
  void SetAP(double Value);
  void SetFP(double Value);
  void SetXMin(double Value);
  void SetXMax(double Value);
  void SetBreadth(double Value);
  void SetBreadthWL(double Value);
  void SetDepth(double Value);
  void SetDraught(double Value);
  void SetLBP(double Value);
  void SetLOA(double Value);
  void SetForwardOverhang(double Value);
  void SetAftOverhang(double Value);

  bool ScaleBreadthWithLength() const { return FScaleBreadthWithLength; }
  void SetScaleBreadthWithLength(bool Value) { FScaleBreadthWithLength = Value; }
  bool ScaleDepthWithBreadth() const { return FScaleDepthWithBreadth; }
  void SetScaleDepthWithBreadth(bool Value) { FScaleDepthWithBreadth = Value; }

  // The twelve parameters of the side panel; values pass through the writers.
  TParameters& Parameters() const { return *FParameters; }
  // The characteristic points and the outline lines, regenerated when invalid.
  const TMVectors& Points();
  TPolylineList& Polylines();
  // The faces as triangles (no deck face); the caller owns the list.
  std::unique_ptr<TPolygonList> Polygons() const;

  void Draw(IGraphics& View) const;
  void DrawPoints(IGraphics& View);
  void DrawPolygons(IGraphics& View) const;

  // Ten lines: "AP=", "FP=", "XMin=", "XMax=", "Breadth=", "BreadthWL=", "Depth=", "Draught="
  // with three decimals, then the two flags.
  void WriteDataToFile(std::ostream& F) const;
  // Ten lines by position, stored without the coupling rules.
  void ReadDataFromFile(std::istream& F);
  void SaveToFile(const std::string& AFileName) const;
  void LoadFromFile(const std::string& AFileName);

private:
  void BuildParameters();
  void GetParameterValue(TParameter* AParameter, TParameterValue& AValue) const;
  void SetParameterValue(TParameter* AParameter, const TParameterValue& AValue);
  // Breadths with the length between perpendiculars (L0 before the change), then depth and
  // draught with the breadth.
  void ScaleWithLength(double L0);
  void ScaleWithBreadth(double B0, double D0, double T0);
  void GenerateOutline();

  double FAP = 0, FFP = 100, FXMin = 0, FXMax = 100;
  double FDepth = 12, FDraught = 6, FBreadth = 20, FBreadthWL = 20;
  TMVectors FPoints;
  std::unique_ptr<TPolylineList> FPolylines;
  std::unique_ptr<TParameters> FParameters;
  bool FScaleBreadthWithLength = false;
  bool FScaleDepthWithBreadth = false;
  bool FInvalidated = true;
};

} // namespace hulvane
