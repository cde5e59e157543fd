#pragma once
// TPlane: an infinite plane (normal and offset) shown as a finite rectangle over a display box.
// It draws its outline through the drawing contract, renders a shaded grid of quads in OpenGL
// and writes itself as two text lines. The free routines draw any plane over a box as an outline
// or as a translucent waterplane.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/InterfacedObject.h"
#include "foundation/ZtMaths.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TPlane : public TDummyInterfacedObject, public IRender {
public:
  static constexpr TClassDescriptor ClassInfo{"TPlane", &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The plane Z = 0 over a zero box, rendered as 25 x 25 quads.
  TPlane() = default;

  TMVector Normal() const { return FPlane.Normal; }
  void SetNormal(const TMVector& Value) { FPlane.Normal = Value; } // not oriented
  double Offset() const { return FPlane.Offset; }
  void SetOffset(double Value) { FPlane.Offset = Value; }
  TMPlane GetPlane() const { return FPlane; }
  // Sets normal and offset, then orients the plane (OrientPlane).
  void SetPlane(const TMPlane& Value);
  int Segments() const { return FSegments; }

  // Takes the other object's plane only (not its box or segments).
  void Assign(const TPlane& APlane);
  // Normal and offset as given (not oriented).
  void Assign(const TMPlane& APlane);
  // A new plane with this plane, a zero box and 25 segments.
  std::unique_ptr<TPlane> Copy() const;
  // A new plane (oriented) with the transformed plane, a zero box and 25 segments.
  std::unique_ptr<TPlane> Transform(const TMMatrix& AMatrix) const;

  TMaxMin Size() override { return FSize; }
  void SetSize(const TMaxMin& ASize) { FSize = ASize; }

  // The outline over the display box (nothing for a normal of length 1e-9 or less).
  void Draw(IGraphics& View) const;
  // The normal as a vector from the rectangle's centre, a tenth of its longer side long.
  void DrawNormal(IGraphics& View) const;
  // The plane's two axes likewise.
  void DrawAxes(IGraphics& View) const;
  // The rectangle as a grid of quad strips, lit with the reversed plane normal. Colour, material
  // and blending are the caller's.
  void Render(IGraphics& View) override;

  // "Normal=(x,y,z)" and "Offset=d", numbers with "." whatever the locale.
  void WriteDataToFile(std::ostream& F) const;
  // Two lines in that order; their keys are not tested. A malformed number raises the conversion
  // error and the plane keeps what was read before it. The plane read is oriented.
  void ReadDataFromFile(std::istream& F);
  // "[TPlane]" and the text block, in a new or truncated file.
  void SaveToFile(const std::string& FileName) const;

private:
  TMPlane FPlane{{0, 0, 1}, 0};
  TMaxMin FSize{0, 0, 0, 0, 0, 0};
  int FSegments = 25;
};

// The vertex rows of the rendered grid: N quad strips from the LeftBottom-RightBottom edge
// towards the LeftTop-RightTop edge, each of 2 (N + 1) vertices alternating between the strip's
// near and far side. Empty for N < 1.
std::vector<std::vector<TMVector>> PlaneQuadStrips(const TMVectorRectangle& R, int N);

// The closed outline LeftBottom, LeftTop, RightTop, RightBottom, LeftBottom as one line.
void DrawRectangleOutline(const TMVectorRectangle& R, IGraphics& View);
// The outline of the plane's rectangle over the box; nothing for a normal of length 1e-9 or less.
void DrawPlaneInBox(const TMPlane& APlane, const TMaxMin& ABox, IGraphics& View);
// A blended shaded rectangle of colour AColor and opacity Alpha, outlined in the view's line
// colour; nothing for a normal of length 1e-9 or less.
void DrawTranslucentPlane(const TMPlane& APlane, const TMaxMin& ABox, IGraphics& View, double Alpha,
                          TColor AColor);
// A translucent blue plane at half opacity.
void DrawWaterplane(const TMPlane& APlane, const TMaxMin& ABox, IGraphics& View);

} // namespace hulvane
