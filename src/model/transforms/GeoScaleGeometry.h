#pragma once
// The scale operation: scales the selected entities along the world axes by dragging the corners
// of a scale manipulator's box or by typed factors about a chosen origin; also converts the
// whole selection between metres, millimetres and feet in one step.
#include "model/transforms/GeoTransformOperation.h"
#include "model/transforms/ScaleManager.h"

namespace hulvane {

// The system's length conversions (the metre-to-foot pair as the rest of the program has it).
inline constexpr double MetresToMillimetres = 1000;
inline constexpr double MillimetresToMetres = 0.001;
inline constexpr double MetresToFeet = 3.2808399;
inline constexpr double MillimetresToFeet = 0.0032808399;
inline constexpr double FeetToMetres = 0.304799999536704;
inline constexpr double FeetToMillimetres = 304.799999536704;

class TGeoScaleGeometry : public TGeoTransformOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoScaleGeometry", &TGeoTransformOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The manipulator's box is the box of the selection, with the centre and corner handles.
  explicit TGeoScaleGeometry(TGeometryList* AList);

  TTransformationManager& Manager() override { return FScaleManager; }
  TScaleManager& ScaleManager() { return FScaleManager; }
  std::string OperationName() override { return "Scale Geometry"; }

  double ScaleX() const { return FScaleManager.ScaleX(); }
  double ScaleY() const { return FScaleManager.ScaleY(); }
  double ScaleZ() const { return FScaleManager.ScaleZ(); }
  // A factor equal to the present one changes nothing; an axis without extent stays unscaled.
  void SetScaleX(double Value);
  void SetScaleY(double Value);
  void SetScaleZ(double Value);
  // All three factors at once.
  void SetScale(double Value);
  TMVector Origin() { return FScaleManager.Origin().Position(); }
  // A new origin (beyond 1e-4) puts the box back on the selection's box: every factor 1.
  void SetOrigin(const TMVector& Value);
  void ResetScale();
  // Scales the selection uniformly about the world origin at once and ends the operation,
  // whatever was dragged or typed before.
  void ChangeModelUnits(double Factor);

  // Whether the selection has an extent along the axis (0 X, 1 Y, 2 Z).
  bool CanScaleAxis(int Axis) const;

protected:
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  std::string ApplyCaption() const override { return "Scale"; }
  std::string CopyCaption() const override { return "Copy and Scale"; }
  std::string FrameClassName() const override { return "TScaleFrame"; }

private:
  TScaleManager FScaleManager;
};

} // namespace hulvane
