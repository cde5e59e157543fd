#pragma once
// TBox: the eight corners of a box that starts axis-aligned and may then be transformed into any
// orientation. It draws its twelve edges, renders six shaded faces, gives twelve triangles, is
// picked with the mouse and is written as eight text lines. The free routines draw and pick boxes
// given as a TMaxMin or a TOrientatedBox (bounding boxes, selection brackets, clip boxes).
//
// Corner layout, as signs of the offsets from the centre along X, Y, Z:
//   P1 (-,-,-)  P2 (-,+,-)  P3 (-,+,+)  P4 (-,-,+)  P5 (+,-,-)  P6 (+,-,+)  P7 (+,+,+)  P8 (+,+,-)
// so P1 P2 P3 P4 is the face at minimum X and P5 P6 P7 P8 the face at maximum X. Transformations
// keep the corners' roles.
#include <array>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>

#include "foundation/Geom.h"
#include "foundation/InterfacedObject.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtMaths.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TPolygonList;

// One shaded face of a box: its flat normal and its four corners in drawing order.
struct TBoxFace {
  TMVector Normal;
  std::array<TMVector, 4> Corners;
};

// Corners and edges of a box as plain positions, for drawing and picking.
using TBoxCorners = std::array<TMVector, 8>;
using TBoxEdges = std::array<std::pair<int, int>, 12>; // corner indices 0 to 7

class TBox : public TDummyInterfacedObject, public IRender {
public:
  static constexpr TClassDescriptor ClassInfo{"TBox", &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Eight corners at the origin.
  TBox();
  // Sizes L (along X), B (along Y), T (along Z) centred at (X, Y, Z).
  TBox(double L, double B, double T, double X, double Y, double Z);
  explicit TBox(const TMaxMin& ASize);
  ~TBox() override;
  TBox(const TBox&) = delete;
  TBox& operator=(const TBox&) = delete;

  // Corner 1 to 8 (P1 ... P8 of the layout).
  TRPoint* P(int Index) const;
  TBoxCorners Corners() const;

  std::unique_ptr<TBox> Copy() const;
  // Each corner's X, Y, Z, R, T and N.
  void Assign(const TBox& ABox);
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& AFunction);
  // An axis-aligned box of sizes L, B, T centred at (X, Y, Z).
  void SetBox(double L, double B, double T, double X, double Y, double Z);
  // The bounding box of the corners.
  TMaxMin Size() override;
  // Corners from the box: minus sides at the minima, plus sides at the maxima.
  void SetSize(const TMaxMin& Val);
  void SetOrientated(const TOrientatedBox& OrientatedBox);

  // Index 1 to 3: the centre X, Y, Z of Size; 4 to 6: Length, Width, Height of Size; -1 otherwise.
  double GetDimension(int Index);
  // Replaces one dimension, keeps the five others and makes the box axis-aligned again; other
  // indexes write nothing.
  void SetDimension(int Index, double Value);
  double X() { return GetDimension(1); }
  double Y() { return GetDimension(2); }
  double Z() { return GetDimension(3); }
  double Length() { return GetDimension(4); }
  double Width() { return GetDimension(5); }
  double Height() { return GetDimension(6); }
  void SetX(double Value) { SetDimension(1, Value); }
  void SetY(double Value) { SetDimension(2, Value); }
  void SetZ(double Value) { SetDimension(3, Value); }
  void SetLength(double Value) { SetDimension(4, Value); }
  void SetWidth(double Value) { SetDimension(5, Value); }
  void SetHeight(double Value) { SetDimension(6, Value); }
  // Length x Width x Height about the centre.
  TVolumeSummary Volume();
  // 2 (LW + LH + WH) about the centre.
  TAreaSummary Area();

  // The twelve edges through the view.
  void Draw(IGraphics& View) const;
  // The six faces as OpenGL quads in white, each with the flat normal of the axis-aligned box.
  void Render(IGraphics& View) override;
  // The six faces as Render draws them.
  std::array<TBoxFace, 6> Faces() const;
  // Twelve triangles of copied corners; for an axis-aligned box their normals point outwards.
  std::unique_ptr<TPolygonList> Polygons() const;
  // The smallest pixel distance from APoint to a projected corner or to the edge point nearest
  // the mouse ray; it returns as soon as one is below MinScreenDistance.
  double SelectByPoint(const TPoint& APoint, IGraphics& View, double MinScreenDistance) const;
  // True when a projected edge touches or crosses the rectangle.
  bool SelectByRect(const TRect& ARect, IGraphics& View) const;

  // Eight lines, one per corner: X, Y, Z as "%10.3f", separated by a blank.
  void WriteDataToFile(std::ostream& F) const;
  // Eight lines of three numbers. Blank-separated numbers are read, and so are three touching
  // fields of ten characters (as older files have them). A line that gives no three numbers
  // raises an EInOutError naming it; the corners read before keep their new values.
  void ReadDataFromFile(std::istream& F);
  // "[TBox]" and the text block, in a new or truncated file.
  void SaveToFile(const std::string& FileName) const;

  // Corner pairs of the twelve edges: minimum X face, maximum X face, then the connecting edges.
  static const TBoxEdges& EdgeOrder();

private:
  TMaxMin FMaxMin;
  std::array<std::unique_ptr<TRPoint>, 8> FP;
};

// The corners of an axis-aligned box in the order (MinX, MinY, MinZ), (MaxX, MinY, MinZ),
// (MaxX, MaxY, MinZ), (MinX, MaxY, MinZ), then the same four at MaxZ.
TBoxCorners MaxMinBoxCorners(const TMaxMin& ABox);
// Its edges: the face at MinZ, the face at MaxZ, then the four vertical edges.
const TBoxEdges& MaxMinBoxEdges();

// The twelve edges of the box, each with the view's Line.
void DrawMaxMinBox(const TMaxMin& ABox, IGraphics& View);
// The faces at -Extent3 / 2 and +Extent3 / 2 as closed lines, then the four connecting edges.
void DrawOrientatedBox(const TOrientatedBox& ABox, IGraphics& View);
// Brackets at the corners of the box enlarged by 5%: each edge without its middle third.
void DrawBoxCornerBrackets(const TMaxMin& ABox, IGraphics& View);
// SelectByPoint and SelectByRect for an axis-aligned box.
double MaxMinBoxScreenDistance(const TMaxMin& ABox, const TPoint& APoint, IGraphics& View,
                               double MinScreenDistance);
bool MaxMinBoxInRect(const TMaxMin& ABox, const TRect& ARect, IGraphics& View);

} // namespace hulvane
