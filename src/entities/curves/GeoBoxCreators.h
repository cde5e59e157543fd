#pragma once
// The interactive creators of boxes and polygons: the box from two clicks or from typed sizes
// placed by an origin option, and the polygon creator that adds triangles and quads clicked point
// by point to a new or an existing polygon list.
#include <cstdint>

#include "foundation/Geom.h"
#include "model/operations/GeoDraggableCreator.h"

namespace hulvane {

class TGeoBox;
class TGeoPGonlist;

// Where the world origin lies on the typed box.
enum TGeoBoxCreatorOrigin : uint8_t {
  gcCentre,
  gcCorner,
  gcAftCentreBaseline,
  gcMidCentreBaseline,
  gcFwdCentreBaseline,
  gcGiven
};

// The frame caption of an origin: "Centre", "At Corner", ...
const char* BoxCreatorOriginCaption(TGeoBoxCreatorOrigin AOrigin);

class TGeoBoxCreator : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoBoxCreator", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoBoxCreator(TGeometryList* AList);

  double Length() const { return FLength; }
  double Width() const { return FWidth; }
  double Height() const { return FHeight; }
  void SetLength(double Value);
  void SetWidth(double Value);
  void SetHeight(double Value);
  // The centre of the typed box by the origin (stored, so that "Given" starts from it).
  double X();
  double Y();
  double Z();
  // Only with gcGiven.
  void SetX(double Value);
  void SetY(double Value);
  void SetZ(double Value);
  TGeoBoxCreatorOrigin Origin() const { return FOrigin; }
  void SetOrigin(TGeoBoxCreatorOrigin Value);
  // The typed box.
  const TMaxMin& TypedBox() const { return FBox; }

  // "Create Box": a box of the typed extents, added and selected; the operation resets.
  TGeoBox* CreateBox();
  // "Cancel".
  void Cancel();

  void MouseLeave() override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  void InitialiseOptions() override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;

private:
  void UpdateBox();
  void Changed();
  void DrawPreview(IGraphics& View, bool AErase);

  double FLength = 30;
  double FWidth = 20;
  double FHeight = 10;
  double FX = 0;
  double FY = 0;
  double FZ = 0;
  TGeoBoxCreatorOrigin FOrigin = gcCentre;
  TMaxMin FBox;
};

class TGeoPolygonCreator : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPolygonCreator", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Without a list the first polygon makes a new polygon list entity.
  explicit TGeoPolygonCreator(TGeometryList* AList);
  TGeoPolygonCreator(TGeometryList* AList, TGeoPGonlist* APolygons);

  TGeoPGonlist* Polygons() const { return FGPolygons; }

  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  void ResetOperation(TGeoDraggableFinishRequest FinishRequest) override;
  void InitialiseOptions() override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;

private:
  void DrawOutline(IGraphics& View);

  TGeoPGonlist* FGPolygons = nullptr;
  bool FStoreUndoExisting = false;
};

} // namespace hulvane
