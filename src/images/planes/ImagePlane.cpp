/*
 * Works out where a picture lies on a principal plane, prepares its pixels for display and draws
 * it with OpenGL as textured tiles. Setters and edge writers mostly just raise invalidation flags;
 * the work is done later by Update or Render, which run the updater behind each raised flag.
 * Pixels go from the bitmap through the display switches into an RGBA array, which is cut into
 * tiles, while the extents, offset and plane kind become one pixel-to-world matrix applied when
 * the tiles are drawn. Moving an edge of the extents also moves the selection window, so the order
 * of edge writes matters. Texture work needs a current OpenGL context.
 */
#include "images/planes/ImagePlane.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "images/PictureFiles.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLView.h"

namespace hulvane::images {

namespace {

// Full tiles take this side directly as their texture size, so it has to stay a power of two like
// the sides PowerOfTwoAbove gives the partial ones.
constexpr int TileSide = 256;

// The plane kind the model works with: the older blocks' "none of the three" is treated as XY.
TOrthogonalPlane Working(TOrthogonalPlane P) { return (P == opYZ || P == opZX) ? P : opXY; }

// The world point of plane coordinates (u, v) at offset w along the normal.
TMVector PlanePoint(TOrthogonalPlane P, double U, double V, double W) {
  // Must agree with PlaneCoordinates and with the axes in UpdateTransformation: on opYZ u runs
  // along Y and v along Z, on opZX u runs along X and v along Z. If one changes alone, handles and
  // picture part company.
  switch (Working(P)) {
  case opYZ: return {W, U, V};
  case opZX: return {U, W, V};
  default: return {U, V, W};
  }
}

// The plane coordinates of a world point (zero for a kind other than the three).
void PlaneCoordinates(TOrthogonalPlane P, const TMVector& Val, double& H, double& V) {
  // Unlike PlanePoint this does not fold other kinds onto XY; a caller that wants the folding
  // passes the kind through Working first, as Intersects does.
  switch (P) {
  case opXY: H = Val.X; V = Val.Y; break;
  case opYZ: H = Val.Y; V = Val.Z; break;
  case opZX: H = Val.X; V = Val.Z; break;
  default: H = 0; V = 0; break;
  }
}

// The component of a world vector along the plane's normal.
double AlongNormal(TOrthogonalPlane P, const TMVector& D) {
  switch (Working(P)) {
  case opYZ: return D.X;
  case opZX: return D.Y;
  default: return D.Z;
  }
}

} // namespace

// ---- Rectangle

void TImagePlaneRectangle::Assign(const TImagePlaneRectangle& ARectangle) {
  // Writing the fields directly matters when a whole plane is copied: through the edge writers,
  // copying the extents would also rescale the selection.
  FLeft = ARectangle.FLeft;
  FTop = ARectangle.FTop;
  FRight = ARectangle.FRight;
  FBottom = ARectangle.FBottom;
}

namespace {

// The selection's edges along one axis follow an edge of the extents moving from Old to Value
// while the opposite edge Fixed stays: scaled about Fixed, so that the selection keeps its place
// on the picture; a selection without extent there takes the extents' span.
void FollowEdge(double& SMoving, double& SOther, double Fixed, double Old, double Value) {
  // Example: extents 0 to 10 with a selection 2 to 4, right edge moved to 20. Fixed is 0, F = (0 -
  // 20) / (0 - 10) = 2, and the selection becomes 4 to 8, still 20 to 40 percent of the width.
  if (SMoving - SOther != 0) {
    const double F = (Fixed - Value) / (Fixed - Old);
    // A selection edge lying exactly on the moving edge takes Value itself, so rounding in the
    // scaling cannot part the two.
    SMoving = SMoving == Old ? Value : Fixed + (SMoving - Fixed) * F;
    SOther = Fixed + (SOther - Fixed) * F;
  } else {
    SMoving = Value;
    SOther = Fixed;
  }
}

} // namespace

// AWhich: 0 Left, 1 Top, 2 Right, 3 Bottom.
void TImagePlaneRectangle::WriteEdge(double& AEdge, double Value, int AWhich) {
  // An unchanged edge raises no flag and leaves the selection alone, so callers may write all four
  // edges freely.
  if (AEdge == Value) return;
  // The rectangle's address tells the extents from the selection; writing a selection edge moves
  // nothing else.
  if (this == &FImagePlane.FExtents) {
    TImagePlaneRectangle& S = FImagePlane.FSelection;
    switch (AWhich) {
    case 0: FollowEdge(S.FLeft, S.FRight, FRight, FLeft, Value); break;
    case 1: FollowEdge(S.FTop, S.FBottom, FBottom, FTop, Value); break;
    case 2: FollowEdge(S.FRight, S.FLeft, FLeft, FRight, Value); break;
    default: FollowEdge(S.FBottom, S.FTop, FTop, FBottom, Value); break;
    }
  }
  // The edge is stored only after the selection has followed, because FollowEdge needs the old
  // value to find the scale.
  AEdge = Value;
  FImagePlane.RectangleChanged(*this);
}

void TImagePlaneRectangle::SetLeft(double Value) { WriteEdge(FLeft, Value, 0); }
void TImagePlaneRectangle::SetTop(double Value) { WriteEdge(FTop, Value, 1); }
void TImagePlaneRectangle::SetRight(double Value) { WriteEdge(FRight, Value, 2); }
void TImagePlaneRectangle::SetBottom(double Value) { WriteEdge(FBottom, Value, 3); }

// Each edge is written on its own, so on the extents the selection is rescaled up to four times,
// each time against the opposite edge as it stands at that moment.
void TImagePlaneRectangle::SetRect(double ALeft, double ATop, double ARight, double ABottom) {
  SetLeft(ALeft);
  SetTop(ATop);
  SetRight(ARight);
  SetBottom(ABottom);
}

// Going through the edge writers means that clearing the extents also shrinks the selection to
// zero: once both edges of an axis meet at 0, the scale there is 0. A rectangle already without
// area keeps its edges as they are.
void TImagePlaneRectangle::Clear() {
  if (Empty()) return;
  SetRect(0, 0, 0, 0);
}

// No notification and no move of the selection: the same area stays covered, and
// UpdateTransformation calls this while it is already recomputing.
void TImagePlaneRectangle::Normalise() {
  if (FBottom > FTop) std::swap(FBottom, FTop);
  if (FLeft > FRight) std::swap(FLeft, FRight);
}

TMVector TImagePlaneRectangle::Normal() const {
  switch (FImagePlane.Plane()) {
  case opXY: return {0, 0, 1};
  case opYZ: return {1, 0, 0};
  case opZX: return {0, 1, 0};
  default: return {0, 0, 0};
  }
}

TMPlane TImagePlaneRectangle::Plane() const { return {Normal(), FImagePlane.Offset()}; }
TMVector TImagePlaneRectangle::Origin() const { return PlanePoint(FImagePlane.Plane(), 0, 0, FImagePlane.Offset()); }
// U and V are directions, not points, so they are taken at offset 0; only Origin carries the
// plane's offset.
TMVector TImagePlaneRectangle::U() const { return PlanePoint(FImagePlane.Plane(), 1, 0, 0); }
TMVector TImagePlaneRectangle::V() const { return PlanePoint(FImagePlane.Plane(), 0, 1, 0); }

// A line parallel to the plane counts as a miss, even one lying in it. The range tests expect Left
// <= Right and Bottom <= Top; a rectangle with reversed edges contains no point until it is
// normalised.
bool TImagePlaneRectangle::Intersects(const TMVectorLine& ALine) const {
  const TLinePlaneIntersection I = LinePlaneIntersection(ALine, Plane());
  if (I.Parallel) return false;
  double H = 0, V = 0;
  PlaneCoordinates(Working(FImagePlane.Plane()), I.Point, H, V);
  return FLeft <= H && H <= FRight && FBottom <= V && V <= FTop;
}

// ---- Handles

TMVector TImagePlaneRectanglePoints::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("TImagePlaneRectanglePoints.GetPoint - Point Index out of range");
  const TImagePlaneRectangle& R = FRectangle;
  const TOrthogonalPlane P = R.ImagePlane().Plane();
  if (P != opXY && P != opYZ && P != opZX) return {0, 0, 0};
  const double CU = (R.Left() + R.Right()) / 2, CV = (R.Bottom() + R.Top()) / 2;
  // The two tables are read at the same index: handle 3 gives 2 and 1, the right edge at middle
  // height; handle 5 gives 1 and 2, the middle of the top edge.
  static constexpr int UOf[8] = {0, 1, 2, 2, 2, 1, 0, 0}; // 0 Left, 1 middle, 2 Right
  static constexpr int VOf[8] = {0, 0, 0, 1, 2, 2, 2, 1}; // 0 Bottom, 1 middle, 2 Top
  const double U = UOf[Index] == 0 ? R.Left() : UOf[Index] == 1 ? CU : R.Right();
  const double V = VOf[Index] == 0 ? R.Bottom() : VOf[Index] == 1 ? CV : R.Top();
  return PlanePoint(P, U, V, R.ImagePlane().Offset());
}

void TImagePlaneRectanglePoints::SetPoint(int Index, const TMVector& Val) {
  if (Index < 0 || Index >= Count()) throw Exception("TImagePlaneRectanglePoints.SetPoint - Point Index out of range");
  TImagePlaneRectangle& R = FRectangle;
  TImagePlane& P = R.ImagePlane();
  double H = 0, V = 0;
  PlaneCoordinates(P.Plane(), Val, H, V);
  // The lock holds for the extents only; the selection window can be dragged to any shape.
  const bool Locked = P.LockAspectRatio() && &R == &P.Extents();
  // Taken before an edge moves, since the locked branches below change height and width one after
  // the other and need the shape from before the drag.
  const double Ratio = R.Height() / R.Width();
  // For a dragged bottom or top middle: the height has just changed, so the width is rebuilt as
  // height / Ratio about the old horizontal centre. The centre is read before either side is
  // written.
  auto RecentreHorizontally = [&] {
    const double C = (R.Left() + R.Right()) / 2;
    const double Half = R.Height() / (2 * Ratio);
    R.SetLeft(C - Half);
    R.SetRight(C + Half);
  };
  // The counterpart for a dragged side middle: height becomes Ratio times the new width, about the
  // old vertical centre.
  auto RecentreVertically = [&] {
    const double M = (R.Bottom() + R.Top()) / 2;
    const double Half = Ratio * R.Width() / 2;
    R.SetTop(M + Half);
    R.SetBottom(M - Half);
  };
  if (!Locked) {
    switch (Index) {
    case 0: R.SetLeft(H); R.SetBottom(V); break;
    case 1: R.SetBottom(V); break;
    case 2: R.SetRight(H); R.SetBottom(V); break;
    case 3: R.SetRight(H); break;
    case 4: R.SetRight(H); R.SetTop(V); break;
    case 5: R.SetTop(V); break;
    case 6: R.SetLeft(H); R.SetTop(V); break;
    default: R.SetLeft(H); break;
    }
    return;
  }
  // Locked corners keep the opposite corner fixed and let the edge that asks for the larger
  // rectangle lead. Example: extents (0, 0)-(4, 2), Ratio 0.5, handle 4 dragged to (6, 4): 4 / 6
  // exceeds 0.5, so Top becomes 4 and Right becomes 0 + 4 / 0.5 = 8. Dragged to (6, 2.5) the width
  // leads instead: Right 6, Top 3.
  switch (Index) {
  case 0:
    if ((R.Top() - V) / (R.Right() - H) > Ratio) {
      // The leading edge is written first because Height() in the next line has to be the new
      // height.
      R.SetBottom(V);
      R.SetLeft(R.Right() - R.Height() / Ratio);
    } else {
      R.SetLeft(H);
      R.SetBottom(R.Top() - Ratio * R.Width());
    }
    break;
  case 1: R.SetBottom(V); RecentreHorizontally(); break;
  case 2:
    if ((R.Top() - V) / (H - R.Left()) > Ratio) {
      R.SetBottom(V);
      R.SetRight(R.Left() + R.Height() / Ratio);
    } else {
      R.SetRight(H);
      R.SetBottom(R.Top() - Ratio * R.Width());
    }
    break;
  case 3: R.SetRight(H); RecentreVertically(); break;
  case 4:
    if ((V - R.Bottom()) / (H - R.Left()) > Ratio) {
      R.SetTop(V);
      R.SetRight(R.Left() + R.Height() / Ratio);
    } else {
      R.SetRight(H);
      R.SetTop(R.Bottom() + Ratio * R.Width());
    }
    break;
  case 5: R.SetTop(V); RecentreHorizontally(); break;
  case 6:
    if ((V - R.Bottom()) / (R.Right() - H) > Ratio) {
      R.SetTop(V);
      R.SetLeft(R.Right() - R.Height() / Ratio);
    } else {
      R.SetLeft(H);
      R.SetTop(R.Bottom() + Ratio * R.Width());
    }
    break;
  default: R.SetLeft(H); RecentreVertically(); break;
  }
}

// ---- Tiles

int PowerOfTwoAbove(int N) {
  // One doubling for each bit of N: 44 has six bits and gives 64, while 64 itself gives 128. Zero
  // and negative numbers give 1.
  int Result = 1;
  while (N > 0) {
    N >>= 1;
    Result <<= 1;
  }
  return Result;
}

std::vector<TImageTile> ImageTileLayout(int AWidth, int AHeight) {
  std::vector<TImageTile> Tiles;
  // Rounded up so that a partial tile covers the remainder; a width or height of zero or less
  // gives no tiles.
  const int Columns = AWidth > 0 ? (AWidth + TileSide - 1) / TileSide : 0;
  const int Rows = AHeight > 0 ? (AHeight + TileSide - 1) / TileSide : 0;
  for (int Row = 0; Row < Rows; ++Row)
    for (int Column = 0; Column < Columns; ++Column) {
      // Example: a picture 300 wide gets two columns, the first 256 wide, the second with 44
      // pixels left in a texture 64 wide. The remainder passed on is at most 255, so the result is
      // at most 256.
      const int W = AWidth < (Column + 1) * TileSide ? PowerOfTwoAbove(AWidth - Column * TileSide) : TileSide;
      const int H = AHeight < (Row + 1) * TileSide ? PowerOfTwoAbove(AHeight - Row * TileSide) : TileSide;
      TImageTile T;
      T.Coordinates.Left = Column * TileSide;
      T.Coordinates.Right = T.Coordinates.Left + W;
      T.Coordinates.Bottom = Row * TileSide;
      T.Coordinates.Top = T.Coordinates.Bottom + H;
      T.TextureCoordinates.Right = 1;
      T.TextureCoordinates.Top = 1;
      // The tile was laid out at full texture size and is now cut back to the picture: for the 300
      // wide picture the second tile ends at 300 and uses 44 / 64 = 0.6875 of its texture. The
      // fraction has to be taken before the edge is cut.
      if (AWidth < T.Coordinates.Right) {
        T.TextureCoordinates.Right = (AWidth - T.Coordinates.Left) / (T.Coordinates.Right - T.Coordinates.Left);
        T.Coordinates.Right = AWidth;
      }
      if (AHeight < T.Coordinates.Top) {
        T.TextureCoordinates.Top = (AHeight - T.Coordinates.Bottom) / (T.Coordinates.Top - T.Coordinates.Bottom);
        T.Coordinates.Top = AHeight;
      }
      Tiles.push_back(T);
    }
  return Tiles;
}

// The name is found but not reserved: a caller that needs several has to make each one count as in
// use before asking again.
int FirstFreeTextureName(const std::function<bool(int)>& AInUse) {
  int Name = 100;
  while (AInUse(Name)) ++Name;
  return Name;
}

// Deleting a texture frees its name, so the tiles built next can get the same numbers. The list is
// emptied with or without a context.
void TImageTiles::Clear() {
  if (GLContextCurrent())
    for (const TImageTile& T : FList)
      if (T.TextureReference != 0) {
        const GLuint Name = static_cast<GLuint>(T.TextureReference);
        glDeleteTextures(1, &Name);
      }
  FList.clear();
}

void TImageTile::Draw() const {
  const TImageTileRect& C = Coordinates;
  const TImageTileRect& X = TextureCoordinates;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(TextureReference));
  // Vertices run anticlockwise from the top left, which is the front face under OpenGL's default
  // winding.
  auto Quad = [&] {
    glBegin(GL_QUADS);
    glTexCoord2f(static_cast<float>(X.Left), static_cast<float>(X.Top));
    glVertex2d(C.Left, C.Top);
    glTexCoord2f(static_cast<float>(X.Left), static_cast<float>(X.Bottom));
    glVertex2d(C.Left, C.Bottom);
    glTexCoord2f(static_cast<float>(X.Right), static_cast<float>(X.Bottom));
    glVertex2d(C.Right, C.Bottom);
    glTexCoord2f(static_cast<float>(X.Right), static_cast<float>(X.Top));
    glVertex2d(C.Right, C.Top);
    glEnd();
  };
  Quad();
  // The same quad wound the other way, so that the tile shows from behind when back faces are culled.
  glFrontFace(GL_CW);
  Quad();
  // Puts back OpenGL's default winding rather than a saved one, so drawing here assumes that
  // GL_CCW was in force.
  glFrontFace(GL_CCW);
}

// Sets no state of its own: colour, line style and texturing are the caller's.
void TImageTile::DrawOutline() const {
  glBegin(GL_LINE_LOOP);
  glVertex2d(Coordinates.Left, Coordinates.Top);
  glVertex2d(Coordinates.Left, Coordinates.Bottom);
  glVertex2d(Coordinates.Right, Coordinates.Bottom);
  glVertex2d(Coordinates.Right, Coordinates.Top);
  glEnd();
}

void TImageTiles::Draw() const {
  if (!GLContextCurrent()) return;
  // Lighting is put back as it was found, whereas blending and texturing are always left off, so a
  // caller relying on either must enable it again.
  const bool Lighting = glIsEnabled(GL_LIGHTING) == GL_TRUE;
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  // Pixels with alpha 0 let the scene behind show through; this is how the transparency prepared
  // in UpdateImage becomes visible.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const TImageTile& T : FList) T.Draw();
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  if (Lighting) glEnable(GL_LIGHTING);
}

void TImageTiles::DrawOutline() const {
  if (!GLContextCurrent()) return;
  for (const TImageTile& T : FList) T.DrawOutline();
}

// ---- Image plane

TImagePlane::TImagePlane() : FExtents(*this), FSelection(*this) {}

// The textures go with FTiles, whose destructor runs TImageTiles::Clear, so the context that holds
// them should be current when a plane is destroyed.
TImagePlane::~TImagePlane() = default;

// Copies the picture and the snap map themselves, so the two planes share nothing. Tiles are not
// copied, because each set owns its textures; the raised image flag makes this plane build its
// own.
void TImagePlane::Assign(const TImagePlane& AImagePlane) {
  if (&AImagePlane == this) return;
  if (AImagePlane.FBitmap)
    FBitmap = std::make_unique<TBitmap>(*AImagePlane.FBitmap);
  else
    FBitmap.reset();
  FPlane = AImagePlane.FPlane;
  FOffset = AImagePlane.FOffset;
  FExtents.Assign(AImagePlane.FExtents);
  FSelection.Assign(AImagePlane.FSelection);
  FInvert = AImagePlane.FInvert;
  FBlackWhite = AImagePlane.FBlackWhite;
  FTransparent = AImagePlane.FTransparent;
  FThinned = AImagePlane.FThinned;
  FLockAspectRatio = AImagePlane.FLockAspectRatio;
  FReColor = AImagePlane.FReColor;
  FColor = AImagePlane.FColor;
  FThreshold = AImagePlane.FThreshold;
  if (AImagePlane.FSnapmap)
    FSnapmap = std::make_unique<TImageIntensityMap>(*AImagePlane.FSnapmap);
  else
    FSnapmap.reset();
  FTransformation = AImagePlane.FTransformation;
  FInverseTransformation = AImagePlane.FInverseTransformation;
  InvalidateImage();
}

// Written through the edge writers, so a selection without extent comes to cover the whole
// picture. On a new plane, a 600 x 300 picture gives both rectangles (0, 0)-(20, 10).
void TImagePlane::SetEmptyExtentsFor(const TBitmap& ABitmap) {
  FExtents.SetLeft(0);
  FExtents.SetBottom(0);
  FExtents.SetTop(ABitmap.Height() / 30.0);
  FExtents.SetRight(ABitmap.Width() / 30.0);
}

void TImagePlane::Assign(const TBitmap& ABitmap) {
  if (FBitmap)
    *FBitmap = ABitmap;
  else
    FBitmap = std::make_unique<TBitmap>(ABitmap);
  // Extents that already have an area stay where they are and the new picture is stretched to fill
  // them; the matrix still has to be redone because it divides by the picture's pixel size.
  if (FExtents.Empty())
    SetEmptyExtentsFor(*FBitmap);
  else
    InvalidateTransformation();
  InvalidateImage();
  InvalidateSnapMap();
}

void TImagePlane::SetInvert(bool Value) {
  if (FInvert == Value) return;
  FInvert = Value;
  InvalidateImage();
}
void TImagePlane::SetBlackWhite(bool Value) {
  if (FBlackWhite == Value) return;
  FBlackWhite = Value;
  InvalidateImage();
}
void TImagePlane::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  InvalidateImage();
}
void TImagePlane::SetThinned(bool Value) {
  if (FThinned == Value) return;
  FThinned = Value;
  InvalidateImage();
}
void TImagePlane::SetRecolor(bool Value) {
  if (FReColor == Value) return;
  FReColor = Value;
  // Colour plays a part only in TransparencyStep, so in the other display modes the tiles remain
  // valid. Switching such a mode on later raises the image flag by itself. SetColor relies on the
  // same condition.
  if ((FThinned || FBlackWhite) && FTransparent) InvalidateImage();
}
void TImagePlane::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  if ((FThinned || FBlackWhite) && FTransparent) InvalidateImage();
}
void TImagePlane::SetThreshold(int Value) {
  // The clamping keeps the value in the range of the uint8_t that UpdateImage casts it to.
  Value = std::clamp(Value, 0, 255);
  if (FThreshold == Value) return;
  FThreshold = Value;
  InvalidateImage();
  // The snap map is made with this threshold too while the black-and-white display is on.
  InvalidateSnapMap();
}
void TImagePlane::SetPlane(TOrthogonalPlane Value) {
  // Folding comes before the comparison, so setting opXn on a plane already at opYZ changes
  // nothing.
  switch (Value) {
  case opXn: Value = opYZ; break;
  case opYn: Value = opZX; break;
  case opZn:
  case opXYZ: Value = opXY; break;
  default: break;
  }
  if (FPlane == Value) return;
  FPlane = Value;
  InvalidateTransformation();
}
void TImagePlane::SetOffset(double Value) {
  if (FOffset == Value) return;
  FOffset = Value;
  InvalidateTransformation();
}

double TImagePlane::PixelAspectRatio() const {
  if (FExtents.Width() == 0 || !FBitmap || FBitmap->Width() == 0) return 0;
  // World height of a pixel over its world width: a 200 x 200 picture on extents 20 x 10 gives
  // 0.05 / 0.1 = 0.5.
  return (FExtents.Height() / FBitmap->Height()) / (FExtents.Width() / FBitmap->Width());
}

// Changes the pixel shape while keeping the area and centre of the extents. Example: a 200 x 200
// picture on 20 x 10 with Value 2 has area 200, so W = sqrt(200 * 200 / (200 * 2)) = 10 and H =
// 20. Value has to be positive, as it is divided by and stands under a root.
void TImagePlane::SetPixelAspectRatio(double Value) {
  if (FExtents.Width() == 0 || FExtents.Height() == 0 || !FBitmap || FBitmap->Width() == 0 ||
      FBitmap->Height() == 0)
    return;
  const double A = FExtents.Width() * FExtents.Height();
  const double W = std::sqrt(FBitmap->Width() * A / (FBitmap->Height() * Value));
  const double H = A / W;
  // The centre is read before the first write. With edges in order, the new left stays left of the
  // centre and so never meets the old right edge, which would squeeze the selection to nothing.
  const double CU = (FExtents.Left() + FExtents.Right()) / 2, CV = (FExtents.Bottom() + FExtents.Top()) / 2;
  FExtents.SetLeft(CU - W / 2);
  FExtents.SetRight(CU + W / 2);
  FExtents.SetBottom(CV - H / 2);
  FExtents.SetTop(CV + H / 2);
}

void TImagePlane::RectangleChanged(const TImagePlaneRectangle& ARectangle) {
  // The selection has no part in the pixel-to-world matrix, so moving it costs no recomputation.
  if (&ARectangle == &FExtents) InvalidateTransformation();
}

// Without a picture the transformation and image updaters return with their flags still raised, so
// Updated() stays false until a picture arrives.
void TImagePlane::Update() {
  if (FTransformationInvalidated) UpdateTransformation();
  if (FSnapMapInvalidated) UpdateSnapMap();
  if (FImageInvalidated) UpdateImage();
}

void TImagePlane::TransparencyStep(TRGBAArray& AArray) const {
  if (!FTransparent) return;
  // The array has two levels here, so the mean tells paper from lines: a mostly white picture
  // loses its white and has its black recoloured, a mostly black one the reverse. A mean of
  // exactly 128 counts as dark.
  if (AArray.AveragePixelIntensity() > 128) {
    AArray.TransparencyColor(clWhite);
    if (FReColor) AArray.ReplaceColor(clBlack, FColor);
  } else {
    AArray.TransparencyColor(clBlack);
    if (FReColor) AArray.ReplaceColor(clWhite, FColor);
  }
}

void TImagePlane::UpdateImage() {
  if (!FImageInvalidated || !FBitmap) return;
  GlobalConsole->Writeln("TImagePlane.UpdateImage - Begin");
  TRGBAArray Array;
  // Thinning takes precedence: with it on, the black-and-white switch has no effect on the result.
  if (FThinned) {
    TImageColorMap Colours;
    Colours.Assign(*FBitmap);
    // Inversion is held back until after thinning, so the same lines are thinned whether or not
    // the display is inverted.
    Colours.Threshold(static_cast<uint8_t>(FThreshold), false);
    TImageIntensityMap Lines;
    Lines.Assign(Colours);
    Lines.Thinning_Guo();
    if (FInvert) Lines.Invert();
    Array.Assign(Lines);
    TransparencyStep(Array);
  } else {
    Array.Assign(*FBitmap);
    if (FBlackWhite) {
      // Here the threshold step does the inversion itself, so TransparencyStep judges the picture
      // as it will be shown.
      Array.Threshold(static_cast<uint8_t>(FThreshold), FInvert);
      TransparencyStep(Array);
    } else {
      if (FInvert) Array.Invert();
      if (FTransparent) Array.TransparencyAutoThreshold();
    }
  }
  BuildTiles(Array);
  FImageInvalidated = false;
  GlobalConsole->Writeln("TImagePlane.UpdateImage - End");
}

void TImagePlane::BuildTiles(const TRGBAArray& AArray) {
  // Old textures are deleted before names are looked for, so a rebuild can reuse them.
  if (FTiles)
    FTiles->Clear();
  else
    FTiles = std::make_unique<TImageTiles>();
  const bool GL = GLContextCurrent();
  TRGBAArray Piece;
  for (TImageTile T : ImageTileLayout(AArray.Width(), AArray.Height())) {
    if (GL) {
      // glIsTexture reports a name only once it has been bound, so the bind further down must come
      // before the next tile's search, or two tiles would get the same name. Without a context the
      // reference stays 0.
      T.TextureReference = FirstFreeTextureName([](int N) { return glIsTexture(static_cast<GLuint>(N)) == GL_TRUE; });
      const int Left = static_cast<int>(T.Coordinates.Left), Bottom = static_cast<int>(T.Coordinates.Bottom);
      // The texture's full power-of-two size: the right and top edges may lie beyond the picture.
      const int W = static_cast<int>(std::lround((T.Coordinates.Right - Left) / T.TextureCoordinates.Right));
      // Undoes the cut made by ImageTileLayout: 44 pixels at a fraction of 0.6875 give 64 again.
      // Rounding absorbs any error in the division.
      const int H = static_cast<int>(std::lround((T.Coordinates.Top - Bottom) / T.TextureCoordinates.Top));
      AArray.Copy(TRect{Left, Bottom, Left + W, Bottom + H}, Piece);
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(T.TextureReference));
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      // The default minifying filter expects mipmaps; as only level 0 is supplied, the texture
      // would be incomplete without this line.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, Piece.Data());
      // The texture's colour and alpha replace the current drawing colour. This setting belongs to
      // the context's texture unit, not to the texture.
      glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    }
    FTiles->Add(T);
  }
}

void TImagePlane::UpdateTransformation() {
  if (!FTransformationInvalidated) return;
  // Comes first because Left and Bottom are used as the origin and the width and height as scales;
  // reversed edges, as after dragging a handle past its opposite, would mirror the picture.
  FExtents.Normalise();
  if (!FBitmap) return;
  GlobalConsole->Writeln("TImagePlane.UpdateTransformation - Begin");
  const TMMatrix T = TranslationMatrix(FExtents.Left(), FExtents.Bottom(), FOffset);
  const TMMatrix S = ScaleMatrix(FExtents.Width() / FBitmap->Width(), FExtents.Height() / FBitmap->Height(), 1);
  TMMatrix A = IdentityMatrix;
  if (FPlane == opYZ)
    A = MatrixFromAxes({0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0});
  else if (FPlane == opZX)
    A = MatrixFromAxes({1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0});
  // Scale, then shift, then turn onto the plane. Example: a 200 x 100 picture on extents from (5,
  // 2), size 20 x 10, on opYZ at offset 3: pixel (100, 50) scales to (10, 5), shifts to (15, 7) at
  // height 3 and lands at world (3, 15, 7).
  FTransformation = MatrixMultiply3(A, T, S);
  FInverseTransformation = MatrixInverse(FTransformation);
  FTransformationInvalidated = false;
  GlobalConsole->Writeln("TImagePlane.UpdateTransformation - End");
}

// Computed from the extents alone, so it needs no prior update. The box is flat along the normal,
// and taking minima and maxima makes reversed edges harmless.
TMaxMin TImagePlane::Size() {
  const TMVector A = PlanePoint(FPlane, FExtents.Left(), FExtents.Bottom(), FOffset);
  const TMVector B = PlanePoint(FPlane, FExtents.Right(), FExtents.Top(), FOffset);
  return MakeMaxMin(std::min(A.X, B.X), std::min(A.Y, B.Y), std::min(A.Z, B.Z), std::max(A.X, B.X),
                    std::max(A.Y, B.Y), std::max(A.Z, B.Z));
}

void TImagePlane::Render(IGraphics& View) {
  TMVector D{0, 0, 0};
  auto* GLView = dynamic_cast<TOpenGLView*>(&View);
  if (GLView != nullptr && (FPlane == opXY || FPlane == opYZ || FPlane == opZX)) {
    // 0.001 behind the plane as the camera sees it, so that lines drawn on the plane stay in front.
    const double Step = AlongNormal(FPlane, GLView->Camera().Direction()) < 0 ? -0.001 : 0.001;
    D = PlanePoint(FPlane, 0, 0, Step);
  }
  // Both updates come before the test below, since the first one creates the tiles that it looks
  // for.
  if (FImageInvalidated) UpdateImage();
  if (FTransformationInvalidated) UpdateTransformation();
  if (!FTiles || FTiles->Count() == 0 || !GLContextCurrent()) return;
  const TGLMatrix Saved = GLGetModelViewMatrixRaw();
  glMatrixMode(GL_MODELVIEW);
  // Applied ahead of the picture's own matrix, so D is a shift in world units and not in pixels.
  glTranslated(D.X, D.Y, D.Z);
  GLMultMatrix(FTransformation);
  FTiles->Draw();
  GLLoadModelViewMatrix(Saved);
}

void TImagePlane::DrawWindow(IGraphics& View) {
  auto* GLView = dynamic_cast<TOpenGLView*>(&View);
  if (GLView == nullptr || !GLContextCurrent()) return;
  if (FPlane != opXY && FPlane != opYZ && FPlane != opZX) return;
  // The opposite sign to Render's step: the window is drawn 0.005 towards the camera, so the
  // picture does not hide it.
  const double W = FOffset + (AlongNormal(FPlane, GLView->Camera().Direction()) < 0 ? 0.005 : -0.005);
  const TImagePlaneRectangle& S = FSelection;
  const TMVector Corners[4] = {PlanePoint(FPlane, S.Left(), S.Bottom(), W), PlanePoint(FPlane, S.Right(), S.Bottom(), W),
                               PlanePoint(FPlane, S.Right(), S.Top(), W), PlanePoint(FPlane, S.Left(), S.Top(), W)};
  // Saves only the enable switches; the colour and the stipple pattern set below stay in force
  // after the pop.
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_LIGHTING);
  glEnable(GL_LINE_STIPPLE);
  for (int Pass = 0; Pass < 2; ++Pass) {
    const double C = Pass == 0 ? 0 : 1;
    glColor3d(C, C, C);
    // The two patterns are complementary: the white dashes fill the gaps of the black ones, so the
    // outline shows on light and dark pictures alike.
    glLineStipple(1, Pass == 0 ? 0xF0F0 : 0x0F0F);
    glBegin(GL_LINE_LOOP);
    for (const TMVector& P : Corners) glVertex3d(P.X, P.Y, P.Z);
    glEnd();
  }
  glDisable(GL_LINE_STIPPLE);
  glPopAttrib();
}

void TImagePlane::ScaleImageSelection(double ALeft, double ABottom, double ARight, double ATop) {
  TImagePlaneRectangle& E = FExtents;
  TImagePlaneRectangle& S = FSelection;
  if (E.Width() == 0 || E.Height() == 0 || S.Width() == 0 || S.Height() == 0)
    throw Exception("The selection window has no width or height: the image cannot be rescaled to it");
  // A and B are the selection's edges as fractions of the extents, taken before an edge moves
  // because moving the extents moves the selection too. Example: extents 0 to 10, selection 2 to
  // 4, target 100 to 120: A = 0.2, B = 0.4, so the extents become 80 to 180, and 20 to 40 percent
  // of that is 100 to 120.
  const double A = (S.Left() - E.Left()) / E.Width();
  const double B = (S.Right() - E.Left()) / E.Width();
  E.SetLeft(ALeft + (0 - A) / (B - A) * (ARight - ALeft));
  E.SetRight(ALeft + (ARight - ALeft) * (1 - A) / (B - A));
  const double C = (S.Bottom() - E.Bottom()) / (E.Top() - E.Bottom());
  const double D = (S.Top() - E.Bottom()) / (E.Top() - E.Bottom());
  E.SetBottom(ABottom + (0 - C) / (D - C) * (ATop - ABottom));
  E.SetTop(ABottom + (ATop - ABottom) * (1 - C) / (D - C));
  // The selection was rescaled with every write above, so it is finally set to the exact target,
  // free of rounding.
  S.SetLeft(ALeft);
  S.SetRight(ARight);
  S.SetBottom(ABottom);
  S.SetTop(ATop);
}

void TImagePlane::LoadImageFromFile(const std::string& AFileName) {
  // Read into a local first, so an exception from the reader leaves the plane's present picture
  // untouched.
  TBitmap Picture;
  LoadPictureFile(AFileName, Picture);
  if (FBitmap)
    *FBitmap = std::move(Picture);
  else
    FBitmap = std::make_unique<TBitmap>(std::move(Picture));
  if (FExtents.Empty()) SetEmptyExtentsFor(*FBitmap);
  InvalidateImage();
  InvalidateSnapMap();
  InvalidateTransformation();
}

void TImagePlane::SaveImageToFile(const std::string& AFileName) const {
  // Writes the picture as it was loaded, without the display switches, which act only on the array
  // made in UpdateImage. With no picture nothing is written.
  if (FBitmap) SavePictureFile(AFileName, *FBitmap);
}

} // namespace hulvane::images
