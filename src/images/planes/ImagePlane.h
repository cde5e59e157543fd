#pragma once
// TImagePlane: a picture (typically a scanned drawing) laid on one of the three principal planes
// at an offset along its normal, so that curves can be traced over it. It owns the picture, the
// extents (where the whole picture lies, in plane coordinates) and the selection window, prepares
// the picture for display (inversion, black and white, thinning, transparency, recolouring), cuts
// it into texture tiles of at most 256 x 256 pixels with power-of-two sides, keeps the
// transformation from pixel space (x right, y up, one unit a pixel) to world, stores itself as a
// text block with the picture as compressed hexadecimal BMP bytes, and finds the pixels of the
// picture's lines near the cursor for snapping.
//
// Everything runs on the user-interface thread; textures are made and deleted in whatever
// OpenGL context is current (none: the tiles are laid out but no texture is made). The tile
// layout, the matrices and the snapping window come from plain functions that need no context.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/InterfacedObject.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"
#include "images/Bitmap.h"
#include "images/ImageMaps.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane::images {

class TImagePlane;
class TImagePlaneRectangle;

// The rectangle as eight handles numbered anticlockwise from the bottom-left corner: corners at
// 0, 2, 4, 6 and edge middles at 1, 3, 5, 7.
class TImagePlaneRectanglePoints {
public:
  explicit TImagePlaneRectanglePoints(TImagePlaneRectangle& ARectangle) : FRectangle(ARectangle) {}
  static constexpr int Count() { return 8; }
  // The world point of a handle; the zero vector for a plane kind other than the three.
  TMVector GetPoint(int Index) const;
  // Drags a handle to a world point (reduced to the plane); a locked extents keep their aspect.
  void SetPoint(int Index, const TMVector& Val);

private:
  TImagePlaneRectangle& FRectangle;
};

class TImagePlaneRectangle {
public:
  explicit TImagePlaneRectangle(TImagePlane& AImagePlane) : FImagePlane(AImagePlane), FPoints(*this) {}
  TImagePlaneRectangle(const TImagePlaneRectangle&) = delete;
  TImagePlaneRectangle& operator=(const TImagePlaneRectangle&) = delete;

  // The four edges only, without coupling or notification.
  void Assign(const TImagePlaneRectangle& ARectangle);
  double Left() const { return FLeft; }
  double Top() const { return FTop; }
  double Right() const { return FRight; }
  double Bottom() const { return FBottom; }
  // The edge writers: the extents carry the selection window with them, then tell the plane.
  void SetLeft(double Value);
  void SetTop(double Value);
  void SetRight(double Value);
  void SetBottom(double Value);
  // Left, Top, Right, Bottom through the edge writers in that order.
  void SetRect(double ALeft, double ATop, double ARight, double ABottom);
  double Width() const { return FRight - FLeft; }
  double Height() const { return FTop - FBottom; }
  bool Empty() const { return Width() <= 0 || Height() <= 0; }
  void Clear();
  // Swaps reversed edges directly.
  void Normalise();

  TMVector Normal() const; // the zero vector for a kind other than the three
  TMPlane Plane() const;
  TMVector Origin() const;
  TMVector U() const;
  TMVector V() const;
  // Whether the line meets the plane inside the rectangle (edges included).
  bool Intersects(const TMVectorLine& ALine) const;
  TImagePlaneRectanglePoints& Points() { return FPoints; }
  TImagePlane& ImagePlane() const { return FImagePlane; }

private:
  friend class TImagePlane;
  void WriteEdge(double& AEdge, double Value, int AWhich);

  TImagePlane& FImagePlane;
  double FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
  TImagePlaneRectanglePoints FPoints;
};

struct TImageTileRect {
  double Left = 0, Right = 0, Top = 0, Bottom = 0;
  bool operator==(const TImageTileRect&) const = default;
};

struct TImageTile {
  TImageTileRect Coordinates;        // in pixel space
  TImageTileRect TextureCoordinates; // the part of the texture holding picture pixels, 0..1
  int TextureReference = 0;          // the OpenGL texture name (0: none made)
  void Draw() const;
  void DrawOutline() const;
};

// 2 raised to the bit length of N: the smallest power of two strictly greater than N.
int PowerOfTwoAbove(int N);
// The tiles of a picture, bottom row first and left to right within a row, without textures.
std::vector<TImageTile> ImageTileLayout(int AWidth, int AHeight);
// The smallest name from 100 up that AInUse does not claim.
int FirstFreeTextureName(const std::function<bool(int)>& AInUse);

class TImageTiles {
public:
  TImageTiles() = default;
  ~TImageTiles() { Clear(); }
  TImageTiles(const TImageTiles&) = delete;
  TImageTiles& operator=(const TImageTiles&) = delete;
  int Count() const { return static_cast<int>(FList.size()); }
  TImageTile GetTile(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  void Add(const TImageTile& ATile) { FList.push_back(ATile); }
  // Deletes every tile's texture (in the current context) and empties the list.
  void Clear();
  void Draw() const;
  void DrawOutline() const;

private:
  std::vector<TImageTile> FList;
};

// The snapping search window in snap-map pixels (columns and rows, rows from the top), from the
// pixel-space points under the cursor (P0), one screen pixel right (P1) and one down (P2).
struct TSnapWindow {
  int FirstColumn = 0, LastColumn = -1, FirstRow = 0, LastRow = -1;
  bool Empty() const { return LastColumn < FirstColumn || LastRow < FirstRow; }
  int Columns() const { return Empty() ? 0 : LastColumn - FirstColumn + 1; }
  int Rows() const { return Empty() ? 0 : LastRow - FirstRow + 1; }
};
TSnapWindow SnapSearchWindow(const TMVector& P0, const TMVector& P1, const TMVector& P2, double MaxPixelDistance,
                             int AMapWidth, int AMapHeight);
// The threshold the snap map is made with: the plane's own with the black-and-white display on,
// else half the mean intensity of a light picture or the midpoint of mean and 255 of a dark one.
uint8_t SnapMapThreshold(uint8_t AMeanIntensity, bool ABlackWhite, int AThreshold);

class TImagePlane : public TDummyInterfacedObject, public IRender {
public:
  static constexpr TClassDescriptor ClassInfo{"TImagePlane", &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TImagePlane();
  ~TImagePlane() override;
  TImagePlane(const TImagePlane&) = delete;
  TImagePlane& operator=(const TImagePlane&) = delete;

  void Assign(const TImagePlane& AImagePlane);
  // Takes a copy of the picture; empty extents become (0, 0)-(width/30, height/30).
  void Assign(const TBitmap& ABitmap);

  const TBitmap* Bitmap() const { return FBitmap.get(); }
  const TImageIntensityMap* SnapMap() const { return FSnapmap.get(); }
  const TImageTiles* Tiles() const { return FTiles.get(); }
  TImagePlaneRectangle& Extents() { return FExtents; }
  TImagePlaneRectangle& Selection() { return FSelection; }
  const TImagePlaneRectangle& Extents() const { return FExtents; }
  const TImagePlaneRectangle& Selection() const { return FSelection; }

  bool Invert() const { return FInvert; }
  void SetInvert(bool Value);
  bool BlackWhite() const { return FBlackWhite; }
  void SetBlackWhite(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool Thinned() const { return FThinned; }
  void SetThinned(bool Value);
  bool LockAspectRatio() const { return FLockAspectRatio; }
  void SetLockAspectRatio(bool Value) { FLockAspectRatio = Value; }
  bool Recolor() const { return FReColor; }
  void SetRecolor(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  int Threshold() const { return FThreshold; }
  void SetThreshold(int Value); // clamped to 0..255
  TOrthogonalPlane Plane() const { return FPlane; }
  void SetPlane(TOrthogonalPlane Value); // opXn/opYn/opZn/opXYZ fold onto the three
  double Offset() const { return FOffset; }
  void SetOffset(double Value);
  double PixelAspectRatio() const;
  void SetPixelAspectRatio(double Value);

  // Moves and scales the picture so that its selection window lands on (ALeft, ABottom)-(ARight,
  // ATop). A selection window without width or height raises an error and changes nothing.
  void ScaleImageSelection(double ALeft, double ABottom, double ARight, double ATop);

  void InvalidateImage() { FImageInvalidated = true; }
  void InvalidateTransformation() { FTransformationInvalidated = true; }
  void InvalidateSnapMap() { FSnapMapInvalidated = true; }
  bool ImageInvalidated() const { return FImageInvalidated; }
  bool TransformationInvalidated() const { return FTransformationInvalidated; }
  bool SnapMapInvalidated() const { return FSnapMapInvalidated; }
  void RectangleChanged(const TImagePlaneRectangle& ARectangle);
  bool Updated() const { return !FImageInvalidated && !FTransformationInvalidated && !FSnapMapInvalidated; }
  void Update();
  void UpdateImage();
  void UpdateTransformation();
  void UpdateSnapMap();
  // Lays out the tiles of the prepared picture and, with a current context, makes their textures.
  void BuildTiles(const TRGBAArray& AArray);
  const TMMatrix& Transformation() const { return FTransformation; }
  const TMMatrix& InverseTransformation() const { return FInverseTransformation; }

  TMaxMin Size() override;
  void Render(IGraphics& View) override;
  void DrawWindow(IGraphics& View);

  // Snapping to the lines of the picture within MaxPixelDistance screen pixels of the cursor.
  bool SnapToImage(const TPoint& AScreenPoint, IGraphics& AViewer, double MaxPixelDistance, TMVector& APoint);
  double SelectImage(const TPoint& AScreenPoint, IGraphics& AViewer, double MaxPixelDistance);

  // The block's lines from the plane line to the closing brace, and their reading in either form.
  void WriteDataToFile(std::ostream& F) const;
  void ReadDataFromFile(std::istream& F);
  void ReadOldImageData(std::istream& F);
  void SaveToFile(const std::string& AFileName) const;
  void LoadFromFile(const std::string& AFileName);
  // Any picture file the images library reads; empty extents are set as Assign does.
  void LoadImageFromFile(const std::string& AFileName);
  void SaveImageToFile(const std::string& AFileName) const;

private:
  friend class TImagePlaneRectangle;
  void SetEmptyExtentsFor(const TBitmap& ABitmap);
  void TransparencyStep(TRGBAArray& AArray) const;
  // The snap-window scan shared by SnapToImage and SelectImage.
  template <typename Visit>
  bool ScanSnapWindow(const TPoint& AScreenPoint, IGraphics& AViewer, double MaxPixelDistance, Visit AVisit);

  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TImageIntensityMap> FSnapmap;
  std::unique_ptr<TImageTiles> FTiles;
  bool FInvert = false;
  bool FBlackWhite = false;
  bool FTransparent = false;
  bool FThinned = false;
  bool FLockAspectRatio = false;
  bool FReColor = false;
  bool FImageInvalidated = true;
  bool FTransformationInvalidated = true;
  bool FSnapMapInvalidated = true;
  TColor FColor = clSkyBlue;
  int FThreshold = 128;
  TOrthogonalPlane FPlane = opXY;
  double FOffset = 0;
  TImagePlaneRectangle FExtents;
  TImagePlaneRectangle FSelection;
  TMMatrix FTransformation = IdentityMatrix;
  TMMatrix FInverseTransformation = IdentityMatrix;
};

} // namespace hulvane::images
