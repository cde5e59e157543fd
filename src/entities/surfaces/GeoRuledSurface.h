#pragma once
// The ruled surface between two curves of the document, kept by reference: a ruled B-spline
// surface when both curves have B-spline forms, a ruled point mesh (Divisions rows, shorter curve
// redistributed keeping its knuckles) when both have polyline forms, else nothing. The surface
// deletes itself with either curve. TGeoCreateRuledSurface picks the two curves and creates the
// referenced surface or a plain copy of its preview.
#include <memory>

#include "entities/surfaces/ReferencedCurveSurface.h"
#include "model/GeometryClasses.h"

namespace hulvane {

class TGeoRuledSurface : public TGeoReferencedCurveSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoRuledSurface", &TGeoReferencedCurveSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TRuledSurface";
  static constexpr int Icon = 70;
  static constexpr int DefaultDivisions = 2;

  TGeoRuledSurface();
  ~TGeoRuledSurface() override;

  TGeometryReference& Curve1() const { return *FCurve1; }
  TGeometryReference& Curve2() const { return *FCurve2; }
  int Divisions() const { return FDivisions; }
  // Values below 2 are taken as 2. With a mesh the change is undoable and rebuilds it.
  void SetDivisions(int Value);
  double KnuckleAngle() const { return FKnuckleAngle; }
  void SetKnuckleAngle(double Value);

  int GetChildCount() const override { return 2; }
  TGeometry* GetChildren(int Index) const override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;

protected:
  void BuildSurface(TReferencedSurfaceForm& AForm) override;

private:
  void SetRuledOption(int ADivisions, double AKnuckleAngle);

  std::unique_ptr<TGeometryReference> FCurve1;
  std::unique_ptr<TGeometryReference> FCurve2;
  int FDivisions = DefaultDivisions;
  double FKnuckleAngle;
};

// The ruled form of two curves: B-spline with both B-spline forms, mesh with both polyline forms.
void BuildRuledForm(TGeometry* ACurve1, TGeometry* ACurve2, int ADivisions, double AKnuckleAngle,
                    TReferencedSurfaceForm& AForm);

class TGeoCreateRuledSurface : public TGeoCreateTwoCurveSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCreateRuledSurface", &TGeoCreateTwoCurveSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoCreateRuledSurface(TGeometryList* AList);

  int Divisions() const { return FDivisions; }
  void SetDivisions(int Value);
  double KnuckleAngle() const { return FKnuckleAngle; }
  void SetKnuckleAngle(double Value);

  TGeometry* CreateDynamicSurface() override;
  void Cancel() override { ResetOperation(dfrFinish); }
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  std::string OperationName() override { return "Ruled Surface Creation"; }

protected:
  void RegeneratePreview() override;

private:
  int FDivisions = TGeoRuledSurface::DefaultDivisions;
  double FKnuckleAngle;
};

const TGeometryClassDescriptor& GeoRuledSurfaceClass();

} // namespace hulvane
