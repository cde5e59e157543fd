#pragma once
// The extruded surface of a shape curve, kept by reference: swept along a second curve (the path)
// when there is one, else moved along the normal of the shape's own plane between two offsets.
// B-spline forms give a B-spline surface, polyline forms a point mesh. Deleting a curve only
// empties its reference: without a path the surface becomes a linear extrusion, without a shape
// it has no surface. TGeoCreateExtrudedSurface picks the two curves with a live preview.
#include <memory>
#include <string>

#include "entities/surfaces/ReferencedCurveSurface.h"
#include "kernel/MeshConstruction.h"
#include "model/GeometryClasses.h"

namespace hulvane {

// "[", the names of the options present joined by ", " (in their order), "]".
std::string ExtrudeOptionsToText(TExtrudeOptions Value);
// Each option whose name occurs in the text (letter case counts).
TExtrudeOptions TextToExtrudeOptions(const std::string& Text);
inline constexpr TExtrudeOptions AllExtrudeOptions{eoRotateWithPath, eoOrientWithPath, eoCentreWithPath,
                                                   eoScaleShape};

struct TExtrudeSettings {
  TExtrudeOptions Options = AllExtrudeOptions;
  int Divisions = 1;
  double MinExtrusion = 0;
  double MaxExtrusion = 10;
};

// Swept with a path, linear without one, nothing without a shape.
void BuildExtrudedForm(TGeometry* AShape, TGeometry* APath, const TExtrudeSettings& ASettings,
                       TReferencedSurfaceForm& AForm);

class TGeoExtrudedSurface : public TGeoReferencedCurveSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoExtrudedSurface", &TGeoReferencedCurveSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TExtrudedSurface";
  static constexpr int Icon = 69;

  TGeoExtrudedSurface();
  ~TGeoExtrudedSurface() override;

  // The shape and the path.
  TGeometryReference& Curve1() const { return *FCurve1; }
  TGeometryReference& Curve2() const { return *FCurve2; }
  const TExtrudeSettings& Settings() const { return FSettings; }
  TExtrudeOptions Options() const { return FSettings.Options; }
  void SetOptions(TExtrudeOptions Value);
  int Divisions() const { return FSettings.Divisions; }
  void SetDivisions(int Value);
  double MinExtrusion() const { return FSettings.MinExtrusion; }
  void SetMinExtrusion(double Value);
  double MaxExtrusion() const { return FSettings.MaxExtrusion; }
  void SetMaxExtrusion(double Value);
  // Shape and path change places; nothing without a path.
  void SwapCurves();

  int GetChildCount() const override;
  TGeometry* GetChildren(int Index) const override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;

protected:
  void BuildSurface(TReferencedSurfaceForm& AForm) override;

private:
  void SetSettings(const TExtrudeSettings& Value);

  std::unique_ptr<TGeometryReference> FCurve1;
  std::unique_ptr<TGeometryReference> FCurve2;
  TExtrudeSettings FSettings;
};

class TGeoCreateExtrudedSurface : public TGeoCreateTwoCurveSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCreateExtrudedSurface", &TGeoCreateTwoCurveSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoCreateExtrudedSurface(TGeometryList* AList);

  const TExtrudeSettings& Settings() const { return FSettings; }
  void SetOptions(TExtrudeOptions Value);
  void SetDivisions(int Value);
  void SetMinExtrusion(double Value);
  void SetMaxExtrusion(double Value);
  // Shape and path change places (only with a path).
  void SwapCurves();

  TGeometry* CreateDynamicSurface() override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  std::string OperationName() override { return "Extruded Surface Creation"; }

protected:
  void RegeneratePreview() override;
  bool SingleCurveGivesPreview() const override { return true; }
  bool SelectsStaticSurface() const override { return true; }

private:
  void SetSettings(const TExtrudeSettings& Value);

  TExtrudeSettings FSettings;
};

const TGeometryClassDescriptor& GeoExtrudedSurfaceClass();

} // namespace hulvane
