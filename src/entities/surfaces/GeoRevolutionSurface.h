#pragma once
// The surface of revolution of one referenced curve: a B-spline form turned about an axis gives a
// B-spline surface, a polyline form a point mesh in a number of steps. The axis is a principal
// axis, the line through the curve's ends, or the line through the entity's own two axis points
// (which the user may move; moving one switches the axis to those points). Deleting the curve only
// empties the reference: the entity stays without a surface and keeps its settings.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "entities/surfaces/ReferencedCurveSurface.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

enum TGeoRevolutionOptions : uint8_t { soZAxis, soXAxis, soYAxis, soEndPoints, soPoints };

// "soZAxis" ... "soPoints".
std::string RevolutionOptionName(TGeoRevolutionOptions Value);
// Any case, with or without the "so" prefix; false when the text names no option.
bool TextToRevolutionOption(const std::string& Text, TGeoRevolutionOptions& Value);

struct TRevolutionSettings {
  TGeoRevolutionOptions Options = soZAxis;
  bool FullRevolution = true;
  double Angle = 2 * 3.14159265358979323846; // radians
  int Segments = 20;
  std::array<TMVector, 2> Points{TMVector{0, 0, 0}, TMVector{1, 0, 0}};
};

// The axis of AOptions for the curve; false when it has no direction (curve ends that coincide,
// axis points that coincide).
bool RevolutionAxis(TGeometry* ACurve, const TRevolutionSettings& ASettings, TMVectorLine& AAxis);
// The surface or mesh of the curve (nothing without a curve, a form or an axis). The mesh steps
// are clamped to 1 .. the row limit.
void BuildRevolutionForm(TGeometry* ACurve, const TRevolutionSettings& ASettings, TReferencedSurfaceForm& AForm);

// The only referenced surface with points of its own: its two axis points are dragged in the view
// while it is edited.
class TGeoRevolutionSurface : public TReferencedCurveSurfaceOf<TGeoEditableSurface> {
public:
  using TBase = TReferencedCurveSurfaceOf<TGeoEditableSurface>;
  static constexpr TClassDescriptor ClassInfo{"TGeoRevolutionSurface", &TGeoEditableSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TRevolvedSurface";
  static constexpr int Icon = 156;

  TGeoRevolutionSurface();
  ~TGeoRevolutionSurface() override;

  TGeometryReference& Curve() const { return *FCurve; }
  const TRevolutionSettings& Settings() const { return FSettings; }
  TGeoRevolutionOptions Options() const { return FSettings.Options; }
  void SetOptions(TGeoRevolutionOptions Value);
  bool FullRevolution() const { return FSettings.FullRevolution; }
  // Setting a full turn also resets the angle to a full turn.
  void SetFullRevolution(bool Value);
  double Angle() const { return FSettings.Angle; }
  void SetAngle(double Value);
  int Segments() const { return FSettings.Segments; }
  void SetSegments(int Value);
  const TMVector& AxisPoint(int Index) const { return FSettings.Points[Index & 1]; }
  // A typed coordinate of axis point AIndex (0 or 1; ACoordinate 0..2 for X, Y, Z): undo record,
  // rebuild, redraw. The option is left as it is.
  void SetAxisCoordinate(int AIndex, int ACoordinate, double Value);
  // Axis points moved by a drag (the points flagged in AMoved placed at AStart + AOffset): the
  // axis becomes the two points, the surface is rebuilt at once.
  void DragAxisPoints(const std::array<bool, 2>& AMoved, const std::array<TMVector, 2>& AStart,
                      const TMVector& AOffset);

  // --- editing the axis points in the view: while edited the entity has the two axis points as
  // its points; a drag moves the selected ones from where they were when it began.
  int GetNumPoints() const override { return Editing() ? 2 : 0; }
  TRPoint* GetPointObject(int Index) const override;
  using TBase::EndEdit;
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  void SelectNone() override;
  bool AxisPointSelected(int Index) const { return FAxisHandles[Index & 1].Selected; }
  // While edited, the flagged axis points become the selected ones (the panel's grid rows).
  void SelectAxisPoints(const std::array<bool, 2>& ASelected);
  // While edited the axis line and a handle at each axis point are drawn too.
  using TBase::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  // The segment count matters: the curve resolves and has no B-spline form.
  bool HasSegments();

  // The curve while it resolves (no child without it, so walkers never meet a null child).
  int GetChildCount() const override { return FCurve->Geometry() != nullptr ? 1 : 0; }
  TGeometry* GetChildren(int Index) const override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;

  // Called after every drag step of the axis points (the panel ticks "Two Points:").
  std::function<void()> OnPointsDragged;

protected:
  void BuildSurface(TReferencedSurfaceForm& AForm) override;

private:
  void SetSettings(const TRevolutionSettings& Value);

  void DrawAxis(IGraphics& View, bool AColored);

  std::unique_ptr<TGeometryReference> FCurve;
  TRevolutionSettings FSettings;
  // The axis points as the view picks and selects them (kept at the settings' positions).
  mutable std::array<TRPoint, 2> FAxisHandles;
  // The axis points when the drag began; empty outside a drag.
  std::optional<std::array<TMVector, 2>> FEditPoints;
};

class TGeoCreateRevolutionSurface : public TGeoCreateTwoCurveSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCreateRevolutionSurface", &TGeoCreateTwoCurveSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoCreateRevolutionSurface(TGeometryList* AList);

  const TRevolutionSettings& Settings() const { return FSettings; }
  // The creator offers no axis through points: soPoints is ignored.
  void SetOptions(TGeoRevolutionOptions Value);
  void SetFullRevolution(bool Value);
  void SetAngle(double Value);
  void SetSegments(int Value);
  bool HasSegments() const;

  TGeometry* CreateDynamicSurface() override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  std::string OperationName() override { return "Ruled Surface Creation"; }

protected:
  void RegeneratePreview() override;
  bool SingleCurveGivesPreview() const override { return true; }

private:
  void SetSettings(const TRevolutionSettings& Value);

  TRevolutionSettings FSettings;
};

const TGeometryClassDescriptor& GeoRevolutionSurfaceClass();

} // namespace hulvane
