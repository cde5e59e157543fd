#pragma once
// Pasting coordinates copied as text from a spreadsheet or a text file into the document as
// geometry. The clipboard text is read into a grid and split into blocks of rows; the blocks
// decide which kinds of entity can be made (a point list, polylines, one polyline list, B-splines,
// a mesh or a B-spline surface); the chosen kind is previewed in the view and added to the document
// when the user presses the paste button of the side panel. The entities are made by registered
// class name and take their data through IPastedGeometry, so a kind whose class the program has
// not registered is not offered.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ZtDataGrid.h"
#include "foundation/ZtMaths.h"
#include "model/GeometryTypes.h"
#include "model/operations/DataGridAnalysis.h"
#include "model/operations/GeoOperation.h"

namespace hulvane {

class TBSplineList;
class TBSplineSurface;
class TMesh;
class TPolylineList;
class TRPoints;

enum TClipboardGeometryType : uint8_t {
  gtNone,
  gtPoints,
  gtPolyline,
  gtPolylineList,
  gtBSplines,
  gtMesh,
  gtBSplineSurface
};
using TClipboardGeometryTypes = TEnumSet<TClipboardGeometryType, uint8_t>;

// The registered class that holds pasted data of the kind ("TGeoPointList", "TGeoPline", ...);
// empty for gtNone.
std::string PastedClassName(TClipboardGeometryType AType);

class TGeoPaste : public TGeoOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPaste", &TGeoOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Reads the clipboard text now; later changes of the clipboard do not reach the operation.
  // ADecimalSeparator 0 means the user's.
  explicit TGeoPaste(TGeometryList* List, char ADecimalSeparator = 0);
  ~TGeoPaste() override;

  // Whether the clipboard holds a block of at least two rows of two or three numbers.
  static bool CanPaste(char ADecimalSeparator = 0);

  void InitialiseOperation() override;
  std::string OperationName() override;
  void OperationHintInformation() override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;

  // Adds the entities of the chosen kind as one undo step and ends the operation.
  void PasteGeometry();

  TClipboardGeometryTypes GeometryTypes() const { return FGeometryTypes; }
  TClipboardGeometryType GeometryType() const { return FGeometryType; }
  // Ignored unless the kind is offered and differs.
  void SetGeometryType(TClipboardGeometryType Value);
  bool TwoDimensionalCoordinates() const { return FTwoDimensionalCoordinates; }
  TOrthogonalPlane TwoDimensionalPlane() const { return FTwoDimensionalPlane; }
  void SetTwoDimensionalPlane(TOrthogonalPlane Value);

  // --- state, for the frame and tests
  const TZtDataGrid* Data() const { return FData.get(); }
  const TZtDataGridAnalysis* Analysis() const { return FAnalysis.get(); }
  const TRPoints* PointsPreview() const { return FPoints.get(); }
  const TPolylineList* PolylinesPreview() const { return FPolylines.get(); }
  const TBSplineList* BSplinesPreview() const { return FBSplines.get(); }
  const TMesh* MeshPreview() const { return FMesh.get(); }
  const TBSplineSurface* SurfacePreview() const { return FSurface.get(); }

private:
  void ClassifyBlocks();
  void FreePreview();
  void BuildPreview();
  // A row of a usable block as a point, by the plane for two columns.
  TMVector RowPoint(const TZtDataGridBlock& ABlock, int ARow) const;
  bool IsUsable(const TZtDataGridBlock& ABlock) const;
  void DrawPreview(IGraphics& View);

  TClipboardGeometryTypes FGeometryTypes;
  TClipboardGeometryType FGeometryType = gtNone;
  std::unique_ptr<TZtDataGrid> FData;
  std::unique_ptr<TZtDataGridAnalysis> FAnalysis;
  std::unique_ptr<TRPoints> FPoints;
  std::unique_ptr<TPolylineList> FPolylines;
  std::unique_ptr<TBSplineList> FBSplines;
  std::unique_ptr<TMesh> FMesh;
  std::unique_ptr<TBSplineSurface> FSurface;
  bool FTwoDimensionalCoordinates = false;
  TOrthogonalPlane FTwoDimensionalPlane = opXY;
  char FDecimalSeparator;
};

} // namespace hulvane
