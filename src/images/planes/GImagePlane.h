#pragma once
// TGeoImagePlane: the document entity of an image plane. It owns the model (TImagePlane), draws
// it in the 3D view (opaque planes in the ordinary pass, transparent ones in the transparent
// pass), keeps its bounds from the model's extents, stores itself as the model's block followed
// by its name and visibility, lets the user drag the eight handles of its extents (or of its
// selection window), records one undo entry for each change (one for a whole spin-button drag),
// offers the picture's lines for snapping and has an object menu and a side panel.
//
// TGeoImagePlaneCreator makes a new plane from two clicked corners and a chosen picture.
#include <functional>
#include <memory>
#include <string>

#include "images/planes/ImagePlane.h"
#include "kernel/Curve.h"
#include "model/GeometryClasses.h"
#include "model/operations/GeoDraggable.h"
#include "model/operations/GeoDraggableCreator.h"

namespace hulvane {
class TOpenGLView;
}

namespace hulvane::images {

class TGeoImagePlane;

// Undoable access to one of the model's rectangles: each edge writer records an undo entry
// (none during a spin drag) and reports the change.
class TGeoImagePlaneRectangle {
public:
  TGeoImagePlaneRectangle(TImagePlaneRectangle& ARectangle, TGeoImagePlane& AImagePlane)
      : FImagePlane(AImagePlane), FRectangle(ARectangle) {}
  double Left() const { return FRectangle.Left(); }
  double Right() const { return FRectangle.Right(); }
  double Top() const { return FRectangle.Top(); }
  double Bottom() const { return FRectangle.Bottom(); }
  void SetLeft(double Value);
  void SetRight(double Value);
  void SetTop(double Value);
  void SetBottom(double Value);

private:
  void WriteEdge(double Current, double Value, void (TImagePlaneRectangle::*AWriter)(double));
  TGeoImagePlane& FImagePlane;
  TImagePlaneRectangle& FRectangle;
};

// The side panel tells the entity's drag about its new edges through this.
class IImagePlaneFrame {
public:
  virtual ~IImagePlaneFrame() = default;
  virtual void UpdatePoints() = 0;
};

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
  TGeoImagePlaneRectangle& Extents() { return *FExtents; }
  TGeoImagePlaneRectangle& Selection() { return *FSelection; }
  const TPolyline& ImagePoints() const { return *FImagePoints; }

  // --- properties; every change records an undo entry unless a spin drag is under way
  TOrthogonalPlane Plane() const { return FImage->Plane(); }
  void SetPlane(TOrthogonalPlane Value);
  bool Invert() const { return FImage->Invert(); }
  void SetInvert(bool Value);
  bool BlackWhite() const { return FImage->BlackWhite(); }
  void SetBlackWhite(bool Value);
  bool Thinned() const { return FImage->Thinned(); }
  void SetThinned(bool Value);
  bool ReColor() const { return FImage->Recolor(); }
  void SetReColor(bool Value);
  TColor ImageColor() const { return FImage->Color(); }
  void SetImageColor(TColor Value);
  bool Transparent() const { return FImage->Transparent(); }
  void SetTransparent(bool Value);
  bool LockAspectRatio() const { return FImage->LockAspectRatio(); }
  void SetLockAspectRatio(bool Value);
  double Offset() const { return FImage->Offset(); }
  void SetOffset(double Value);
  int Threshold() const { return FImage->Threshold(); }
  void SetThreshold(int Value);
  double PixelAspectRatio() const { return FImage->PixelAspectRatio(); }
  void SetPixelAspectRatio(double Value);
  bool ShowSelection() const { return FShowSelection; }
  void SetShowSelection(bool Value);
  bool EditSelection() const { return FEditSelection; }
  void SetEditSelection(bool Value);
  bool SpinChanging() const { return FSpinChanging; }

  // A spin button's repeat: one undo entry at its start, one geometry change at its end.
  void BeginSpinChange();
  void EndSpinChange();
  // Changes of a rectangle's edge (pattern of the offset).
  void RectangleEdgeChanged(const std::function<void()>& AWrite);
  // The eight handles of the rectangle being edited.
  void UpdateImagePoints();
  // The handles move the selection window (instead of the extents).
  bool EditsSelection() const { return Editing() && FShowSelection && FEditSelection; }

  // Takes a copy of the picture (no undo entry).
  void AssignImage(const TBitmap& ABitmap);
  // Reads a picture file into the model (no undo entry); the plane keeps its picture on failure.
  void LoadImage(const std::string& AFileName);
  // The picture into a file chosen in the "Save Image" dialog; nothing without a picture.
  void SaveImage();
  // A picture file chosen in the "Select Image" dialog replaces the picture.
  void SelectImage();
  void EditImage();
  void CalibrateImage();

  // --- object menu items
  TGMenuItem* MInvert = nullptr;
  TGMenuItem* MThreshold = nullptr;
  TGMenuItem* MTransparent = nullptr;
  TGMenuItem* MThinned = nullptr;
  TGMenuItem* MShowSelection = nullptr;
  TGMenuItem* MEditSelection = nullptr;
  TGMenuItem* MEditImage = nullptr;

  // --- entity overrides
  using TGeoDraggable::Draw;
  void Draw(IGraphics& View) override;
  void DrawTransparent(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void StartEditing() override;
  int GetNumPoints() const override;
  TRPoint* GetPointObject(int Index) const override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;

  // --- dragging the handles
  void SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) override;
  void SelectEditDirections(TGeoEditDirections& EditDirections) override;
  void SelectEditFrame(TEditFrame& EditFrame, TGeoEditDirections& EditDirections) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  using TGeoDraggable::EndEdit;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;

protected:
  void DoUpdate() override;
  TMaxMin CalculateBoundsBox() override;

private:
  // The style's transparent pass follows the model's transparency.
  void SyncTransparentStyle();
  // Pattern A: an unchanged value does nothing, else undo entry, write, geometry change, redraw.
  template <typename T, typename W>
  void ChangeA(T Current, T Value, W AWrite);
  // Pattern C: as A, but neither undo entry nor geometry change during a spin drag.
  template <typename T, typename W>
  void ChangeC(T Current, T Value, W AWrite);
  void RefreshFramePoints();

  std::unique_ptr<TImagePlane> FImage;
  std::unique_ptr<TGeoImagePlaneRectangle> FExtents;
  std::unique_ptr<TGeoImagePlaneRectangle> FSelection;
  std::unique_ptr<TPolyline> FImagePoints;
  bool FShowSelection = false;
  bool FEditSelection = false;
  bool FSpinChanging = false;
  int FDraggedPoint = -1;
};

// Two clicked corners in the view make the rectangle the chosen picture is stretched into.
class TGeoImagePlaneCreator : public TGeoDraggableRectCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoImagePlaneCreator", &TGeoDraggableRectCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoImagePlaneCreator(TGeometryList* AList);
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;
  void CreateFromRectangle(const TMVectorRectangle&, TShiftState, TGeoDraggableCreateStatus& AStatus) override {
    AStatus = csSuccess;
  }
};

const TGeometryClassDescriptor& GeoImagePlaneClass();

// The principal plane that faces a viewing direction most directly; ties go to X, then Y.
TOrthogonalPlane PlaneFacing(const TMVector& ADirection);
// The rectangle spanned by two world points in a plane kind's own U and V (offset ignored):
// Left <= Right and Bottom <= Top.
struct TPlaneRect {
  double Left = 0, Bottom = 0, Right = 0, Top = 0;
};
TPlaneRect PlaneRectangleOf(TOrthogonalPlane APlane, const TMVector& A, const TMVector& B);
// The picture file chosen in the "Select Image" dialog; false when it was cancelled.
bool SelectImageFileName(std::string& AFileName);
// A new image plane of a chosen picture file at the default size (30 pixels a unit), in the plane
// facing the document view's camera, named after the file; nullptr when the dialog was cancelled.
TGeoImagePlane* CreateImportImage(TGeometryList& AGeometryList);
// A new image plane of a picture at the default size, in the plane facing the document view's
// camera, with the given name.
TGeoImagePlane* CreateFromImage(const TBitmap& ABitmap, TGeometryList& AGeometryList, const std::string& AName);
// Makes the document view's drawing context current (textures of new or deleted planes belong
// to it); false without a view or a context.
bool MakeDocumentContextCurrent(TGeometryList* AList);

// The image editor and the rescale dialog live in the user interface; absent hooks leave
// "Edit Image..." disabled and "Scale Image..." without effect.
struct TImagePlaneHooks {
  std::function<void(TGeometryList& AList, TGeoImagePlane& AEntity)> EditImage;
  std::function<void(TImagePlane& AImagePlane)> CalibrateImagePlane;
};
TImagePlaneHooks& ImagePlaneHooks();

} // namespace hulvane::images
