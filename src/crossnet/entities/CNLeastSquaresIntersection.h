#pragma once
// A network curve fitted by least squares to the cut of the model with a plane. The plane is a
// section, buttock or waterline through a clicked point, a plane turned about an axis through two
// clicked points, or an existing plane entity; the view shows the crossings while the plane is
// placed, then the fit, which the side panel tunes segment by segment before the curve is made,
// attached to the network curves it meets. A section through a point cloud can join the samples
// when the program has a cloud section to offer (ICNCloudSection).
#include <memory>
#include <string>

#include "crossnet/entities/CNCurveFit.h"
#include "crossnet/entities/CNPlaneSections.h"
#include "model/document/GeometryEnumeration.h"

namespace hulvane {

class TPolylineList;

// The point-cloud entities and their plane sections, offered by the point-cloud entities when the
// program has them; without one no entity counts as a cloud and no cloud points are added.
class ICNCloudSection {
public:
  virtual ~ICNCloudSection() = default;
  // A point-cloud entity (the data set a section is cut from).
  virtual bool IsCloudPoints(const TGeometry& AGeometry) const = 0;
  // A cloud visualisation entity, whose clip box can bound a section.
  virtual bool IsCloudVisualisation(const TGeometry& AGeometry) const = 0;
  // The polylines of the cloud's section slab of the plane, within the clip entity's box (the
  // whole data set without one), routed along the guide when it has two or more points. False when
  // the user cancelled.
  virtual bool Section(TGeometry& ACloud, TGeometry* AClip, const TMPlane& APlane, double ACellSize,
                       double AThickness, const TPolyline& AGuide, TPolylineList& AResult) = 0;
};
// The one the program registered; nullptr when none.
ICNCloudSection* CNCloudSection();
// Registers (nullptr unregisters); the caller keeps it alive while registered.
void SetCNCloudSection(ICNCloudSection* ASection);

enum TGeoCNIntersectionStage : uint8_t { fsDigitisePoints, fsDigitisingPoints, fsReviewParameters };

// The plane constraint of a curve cut by a plane of that normal: the axis plane or the rotation
// about an axis it matches; ptNone for a general normal.
TCNPlaneType CNPlaneTypeFromNormal(const TMVector& ANormal);

class TGeoCNLeastSquaresIntersection : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNLeastSquaresIntersection", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  static constexpr int MaximumFitPoints = 30;
  static constexpr const char* CurveName = "CNCurveFit1";

  // The settings every instance shares while the program runs.
  struct TSettings {
    TPlaneSectionKinds Kinds{true, true, true, true, true, true, true, true, true, true};
    bool LimitWithinCNCurves = true;
    bool AttachToCNCurvesWithSurfaceTangents = true;
    bool AttachOtherCNCurves = false;
    std::string CloudPointsDatasetName;
    double CloudSectionThickness = 0.005;
    double CloudSectionCellSize = 0.05;
    // By serial id: an entity made later at a freed clip object's address is not taken for it.
    uint64_t CloudSectionClipObjectId = 0;
  };
  static TSettings& Shared();
  // Back to the start values; for tests.
  static void ResetSharedSettings();

  explicit TGeoCNLeastSquaresIntersection(TGeometryList* List);
  ~TGeoCNLeastSquaresIntersection() override;

  void InitialiseOptions() override;
  void ResetEntity() override;
  void SetCursor() override;
  void PointMoved(const TPoint& Screen, const TMVector& World, IGraphics& View) override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

  TGeoCNIntersectionStage Stage() const { return FFitStage; }
  TCNPlaneType PlaneMode() const { return FPlaneMode; }
  void SetPlaneMode(TCNPlaneType Value);
  const TMPlane& IntersectionPlane() const { return FIntersectionPlane; }
  TCNIntersectionPoints* IntersectionPoints() const { return FIntersectionPoints.get(); }
  TCNCurveFit* CurveFit() const { return FCurveFit.get(); }

  // --- the shared settings; a changed kind or limit recomputes the intersection
  const TPlaneSectionKinds& Kinds() const { return Shared().Kinds; }
  void SetKind(bool TPlaneSectionKinds::*AKind, bool Value);
  bool LimitWithinCNCurves() const { return Shared().LimitWithinCNCurves; }
  void SetLimitWithinCNCurves(bool Value);
  bool AttachToCNCurvesWithSurfaceTangents() const { return Shared().AttachToCNCurvesWithSurfaceTangents; }
  void SetAttachToCNCurvesWithSurfaceTangents(bool Value) { Shared().AttachToCNCurvesWithSurfaceTangents = Value; }
  bool AttachOtherCNCurves() const { return Shared().AttachOtherCNCurves; }
  void SetAttachOtherCNCurves(bool Value) { Shared().AttachOtherCNCurves = Value; }
  const std::string& CloudPointsDatasetName() const { return Shared().CloudPointsDatasetName; }
  void SetCloudPointsDatasetName(const std::string& Value) { Shared().CloudPointsDatasetName = Value; }
  double CloudSectionThickness() const { return Shared().CloudSectionThickness; }
  void SetCloudSectionThickness(double Value) { Shared().CloudSectionThickness = Value; }
  double CloudSectionCellSize() const { return Shared().CloudSectionCellSize; }
  void SetCloudSectionCellSize(double Value) { Shared().CloudSectionCellSize = Value; }
  // nullptr once the stored entity has left the document.
  TGeometry* CloudSectionClipObject() const;
  // Only a point-cloud or cloud visualisation entity is kept; anything else stores nullptr.
  void SetCloudSectionClipObject(TGeometry* Value);
  // The document holds a point-cloud entity.
  bool CloudPointsAvailable() const;

  // --- display of the review
  bool DrawDeviation() const { return FDrawDeviation; }
  void SetDrawDeviation(bool Value);
  bool DrawCurvature() const { return FDrawCurvature; }
  void SetDrawCurvature(bool Value);
  bool DrawControlPoints() const { return FDrawControlPoints; }
  void SetDrawControlPoints(bool Value);
  bool DrawSamplePoints() const { return FDrawSamplePoints; }
  void SetDrawSamplePoints(bool Value);
  bool DrawSegmentOnly() const { return FDrawSegmentOnly; }
  void SetDrawSegmentOnly(bool Value);
  int DrawSegment() const { return FDrawSegment; }
  void SetDrawSegment(int Value);
  double DeviationScale() const { return FDeviationScale; }
  void SetDeviationScale(double Value);
  double CurvatureScale() const { return FCurvatureScale; }
  void SetCurvatureScale(double Value);

  // Picks a plane entity in the view for the cut.
  void StartPlaneSelection();
  void PickPlaneEntity(TGeometry* AEntity);
  void UpdateIntersection();
  void FreeIntersection();
  void AddCloudSectionPoints(TCNIntersectionPoints& ASamples);
  // The new curve ("CNCurveFit1" made unique); the creator ends. nullptr outside the review or
  // without a fit segment.
  TGeometry* CreateCurve();
  // The document's point clouds (hidden ones too) with the none entry last; the index of the one
  // named by the settings.
  int EnumerateCloudPoints(TGeometryEnumerationItems& AItems) const;
  int EnumerateClipObjects(TGeometryEnumerationItems& AItems) const;
  TMaxMin CurvatureModelSize() const;
  void RedrawOwner() { RedrawList(); }

private:
  template <class F> void Redraw(F AChange);
  void DrawPreview(IGraphics& View, bool AErase);
  int EnumerateClouds(TGeometryEnumerationItems& AItems, bool AClips, const TGeometry* ASelected) const;

  TGeoCNIntersectionStage FFitStage = fsDigitisePoints;
  TCNPlaneType FPlaneMode = ptZ;
  TMPlane FIntersectionPlane{{0, 0, 1}, 0};
  std::unique_ptr<TCNIntersectionPoints> FIntersectionPoints;
  std::unique_ptr<TCNCurveFit> FCurveFit;
  bool FDrawDeviation = false;
  bool FDrawCurvature = false;
  bool FDrawControlPoints = true;
  bool FDrawSamplePoints = true;
  bool FDrawSegmentOnly = true;
  bool FPlaneDrawn = false;
  int FDrawSegment = -1;
  double FDeviationScale = 25;
  double FCurvatureScale = 1;
  TMaxMin FModelSize;
};

// Fills the curve class's "cmdCreateCNCurveIntersectionLeastSquaresFit" hook.
void InstallCNLeastSquaresIntersection();

} // namespace hulvane
