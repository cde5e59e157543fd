#pragma once
// TGeoImagePlane: the document entity of an image plane. It owns the model (TImagePlane), draws
// it in the 3D view (opaque planes in the ordinary pass, transparent ones in the transparent
// pass), keeps its bounds from the model's extents and stores itself as the model's block
// followed by its name and visibility.
#include <memory>

#include "images/planes/ImagePlane.h"
#include "model/GeometryClasses.h"
#include "model/operations/GeoDraggable.h"

namespace hulvane::images {

class TGeoImagePlane : public TGeoDraggable {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoImagePlane", &TGeoDraggable::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
  static constexpr int Icon = 67;

  TGeoImagePlane();
  ~TGeoImagePlane() override;

  TImagePlane& Image() const { return *FImage; }
  TObject* GetData() const override { return FImage.get(); }

  using TGeoDraggable::Draw;
  void Draw(IGraphics& View) override;
  void DrawTransparent(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  // Reads a picture file into the model (no undo entry); the plane keeps its picture on failure.
  void LoadImage(const std::string& AFileName);

protected:
  void DoUpdate() override;
  TMaxMin CalculateBoundsBox() override;

private:
  // The style's transparent pass follows the model's transparency.
  void SyncTransparentStyle();
  std::unique_ptr<TImagePlane> FImage;
};

const TGeometryClassDescriptor& GeoImagePlaneClass();

// The principal plane that faces a viewing direction most directly; ties go to X, then Y.
TOrthogonalPlane PlaneFacing(const TMVector& ADirection);
// The picture file chosen in the "Select Image" dialog; false when it was cancelled.
bool SelectImageFileName(std::string& AFileName);
// A new image plane of a chosen picture file at the default size (30 pixels a unit), in the plane
// facing the document view's camera, named after the file; nullptr when the dialog was cancelled.
TGeoImagePlane* CreateImportImage(TGeometryList& AGeometryList);

} // namespace hulvane::images
