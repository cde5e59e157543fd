/*
 * Checks the image plane through its public calls: how a picture is cut into texture tiles, how
 * extents, selection and handles move each other, and how a plane is written as a text block and
 * read back. The tests set values, run an update where derived data is wanted, and compare edges,
 * invalidation flags or text. Block and Lines make a plane comparable as text. SetRect takes left,
 * top, right, bottom, whereas TImageTileRect lists left, right, top, bottom. Planes are local to
 * their tests; the console procedure is shared, so the test replacing it puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "images/planes/ImagePlane.h"

namespace hulvane::images {
namespace {

TBitmap Picture(int W, int H, TColor Colour = clWhite) {
  TBitmap B(W, H);
  B.Fill(Colour);
  return B;
}

// An empty result means that nothing was thrown, or that the exception carried no text. Only
// Exception and what derives from it is caught; other types leave the helper and fail the test.
std::string MessageOf(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const Exception& E) {
    return E.what();
  }
  return "";
}

// ---- Tiles

TEST(ImageTiles, PowerOfTwoAboveIsStrictlyGreater) {
  const std::pair<int, int> Cases[] = {{1, 2}, {2, 4}, {3, 4}, {88, 128}, {127, 128}, {128, 256}, {255, 256}};
  for (auto [N, Expected] : Cases) EXPECT_EQ(PowerOfTwoAbove(N), Expected) << N;
}

TEST(ImageTiles, LayoutCoversThePictureWithPowerOfTwoTextures) {
  // Independently: every picture pixel lies in exactly one tile, every texture side is a power
  // of two of at most 256, and a tile's texture coordinate is its picture part over its texture.
  const std::pair<int, int> Sizes[] = {{600, 300}, {384, 10}, {256, 256}, {1, 1}, {257, 513}, {1000, 500}};
  for (auto [W, H] : Sizes) {
    const std::vector<TImageTile> Tiles = ImageTileLayout(W, H);
    // Rounds up to whole tiles of 256: 600 gives 855 / 256 = 3 columns and 300 gives 555 / 256 = 2
    // rows, while exactly 256 stays at one.
    const int Columns = (W + 255) / 256, Rows = (H + 255) / 256;
    ASSERT_EQ(static_cast<int>(Tiles.size()), Columns * Rows) << W << "x" << H;
    double Area = 0;
    for (size_t K = 0; K < Tiles.size(); ++K) {
      const TImageTile& T = Tiles[K];
      EXPECT_EQ(T.Coordinates.Left, 256.0 * (K % Columns));
      EXPECT_EQ(T.Coordinates.Bottom, 256.0 * (K / Columns)); // bottom row first
      const double TexW = (T.Coordinates.Right - T.Coordinates.Left) / T.TextureCoordinates.Right;
      const double TexH = (T.Coordinates.Top - T.Coordinates.Bottom) / T.TextureCoordinates.Top;
      for (double Side : {TexW, TexH}) {
        const int S = static_cast<int>(std::lround(Side));
        EXPECT_NEAR(Side, S, 1e-9);
        // S & (S - 1) clears the lowest set bit, which leaves zero for a power of two. The least
        // side is 2: a single leftover pixel, as in 257 = 256 + 1, gets the power above 1.
        EXPECT_TRUE(S >= 2 && S <= 256 && (S & (S - 1)) == 0) << Side;
      }
      EXPECT_LE(T.Coordinates.Right, W);
      EXPECT_LE(T.Coordinates.Top, H);
      EXPECT_EQ(T.TextureCoordinates.Left, 0);
      EXPECT_EQ(T.TextureCoordinates.Bottom, 0);
      Area += (T.Coordinates.Right - T.Coordinates.Left) * (T.Coordinates.Top - T.Coordinates.Bottom);
    }
    // The lower left corners are pinned to the 256 grid and the upper right ones kept inside the
    // picture, so a tile that is too short leaves the sum below W * H.
    EXPECT_EQ(Area, double(W) * H);
  }
  EXPECT_TRUE(ImageTileLayout(0, 10).empty());
  EXPECT_TRUE(ImageTileLayout(10, 0).empty());
}

TEST(ImageTiles, SixHundredByThreeHundred) {
  const std::vector<TImageTile> Tiles = ImageTileLayout(600, 300);
  ASSERT_EQ(Tiles.size(), 6u);
  // Tiles run row by row from the bottom left: index 2 ends the bottom row with the remaining 600
  // - 512 = 88 pixels, and index 3 begins the upper row, 300 - 256 = 44 pixels high in a texture
  // of 64.
  EXPECT_EQ(Tiles[2].Coordinates, (TImageTileRect{512, 600, 256, 0}));
  EXPECT_DOUBLE_EQ(Tiles[2].TextureCoordinates.Right, 88.0 / 128);
  EXPECT_EQ(Tiles[1].Coordinates.Right - Tiles[1].Coordinates.Left, 256);
  EXPECT_EQ(Tiles[3].Coordinates, (TImageTileRect{0, 256, 300, 256}));
  EXPECT_DOUBLE_EQ(Tiles[3].TextureCoordinates.Top, 44.0 / 64);
  // The second tile holds 384 - 256 = 128 pixels. Although 128 is itself a power of two, the part
  // gets a texture of 256 and fills half of it; a full tile of 256 stays in a texture of 256.
  const std::vector<TImageTile> Wide = ImageTileLayout(384, 10);
  ASSERT_EQ(Wide.size(), 2u);
  EXPECT_DOUBLE_EQ(Wide[1].TextureCoordinates.Right, 0.5);
  EXPECT_EQ(Wide[1].Coordinates.Right, 384);
  const std::vector<TImageTile> One = ImageTileLayout(256, 256);
  ASSERT_EQ(One.size(), 1u);
  EXPECT_EQ(One[0].TextureCoordinates, (TImageTileRect{0, 1, 1, 0}));
}

TEST(ImageTiles, TextureNamesStartAtOneHundredAndSkipNamesInUse) {
  std::set<int> Used;
  EXPECT_EQ(FirstFreeTextureName([&](int N) { return Used.count(N) > 0; }), 100);
  Used = {100, 101, 103};
  EXPECT_EQ(FirstFreeTextureName([&](int N) { return Used.count(N) > 0; }), 102);
}

TEST(ImageTiles, WithoutAContextTilesAreLaidOutWithoutTextures) {
  std::vector<std::string> Console;
  // The replacement writes into a local vector, so the previous procedure goes back before the
  // first check: an ASSERT that leaves the test early could otherwise keep the console pointing at
  // a destroyed vector.
  const TConsoleProcedure Previous = GlobalConsole->WritelnProc();
  GlobalConsole->SetWritelnProc([&](const std::string& S) { Console.push_back(S); });
  TImagePlane P;
  P.Assign(Picture(600, 300));
  P.Update();
  P.Update(); // up to date: nothing is rebuilt
  GlobalConsole->SetWritelnProc(Previous);
  EXPECT_EQ(Console, (std::vector<std::string>{"TImagePlane.UpdateTransformation - Begin",
                                               "TImagePlane.UpdateTransformation - End",
                                               "TImagePlane.UpdateSnapMap - Begin", "TImagePlane.UpdateSnapMap - End",
                                               "TImagePlane.UpdateImage - Begin", "TImagePlane.UpdateImage - End"}));
  EXPECT_TRUE(P.Updated());
  ASSERT_NE(P.Tiles(), nullptr);
  ASSERT_EQ(P.Tiles()->Count(), 6);
  EXPECT_EQ(P.Tiles()->GetTile(0).TextureReference, 0);
  EXPECT_FALSE(P.ImageInvalidated());
}

// ---- Model

TEST(ImagePlane, AssigningAPictureSetsEmptyExtentsOnly) {
  TImagePlane P;
  P.Assign(Picture(600, 300));
  EXPECT_EQ(P.Extents().Left(), 0);
  EXPECT_EQ(P.Extents().Bottom(), 0);
  // The empty extents get one unit for every 30 pixels, 600 / 30 = 20 by 300 / 30 = 10. Once the
  // extents have a size, a new picture replaces the bitmap and leaves them alone.
  EXPECT_EQ(P.Extents().Right(), 20);
  EXPECT_EQ(P.Extents().Top(), 10);
  P.Extents().SetRect(1, 7, 4, 2);
  P.Assign(Picture(90, 30));
  EXPECT_EQ(P.Extents().Right(), 4);
  EXPECT_EQ(P.Extents().Top(), 7);
  EXPECT_EQ(P.Bitmap()->Width(), 90);
}

TEST(ImagePlane, ThresholdIsClampedAndPlaneKindsFold) {
  TImagePlane P;
  const std::pair<int, int> Thresholds[] = {{-5, 0}, {300, 255}, {77, 77}};
  for (auto [In, Stored] : Thresholds) {
    P.SetThreshold(In);
    EXPECT_EQ(P.Threshold(), Stored) << In;
  }
  const std::pair<TOrthogonalPlane, TOrthogonalPlane> Kinds[] = {
      {opXn, opYZ}, {opYn, opZX}, {opZn, opXY}, {opXYZ, opXY}, {opYZ, opYZ}, {opZX, opZX}, {opXY, opXY}};
  for (auto [In, Stored] : Kinds) {
    // Starts from a plane other than the expected one, so that a SetPlane that did nothing would
    // be noticed. opZX serves for that except where opZX is itself the expected result.
    P.SetPlane(opZX);
    if (In == opZX || In == opYn) P.SetPlane(opXY);
    P.SetPlane(In);
    EXPECT_EQ(P.Plane(), Stored) << int(In);
  }
}

TEST(ImagePlane, RecolourChangesTheDisplayOnlyForTransparentBlackAndWhite) {
  TImagePlane P;
  P.Assign(Picture(4, 4));
  // Building the image first gives a valid starting state; without it the following checks could
  // not tell whether a setter had invalidated the image.
  P.UpdateImage();
  P.SetRecolor(true);
  EXPECT_FALSE(P.ImageInvalidated());
  P.SetColor(clRed);
  EXPECT_FALSE(P.ImageInvalidated());
  P.SetBlackWhite(true);
  P.SetTransparent(true);
  P.UpdateImage();
  P.SetColor(clBlue);
  EXPECT_TRUE(P.ImageInvalidated());
}

// The selection keeps its place on the picture: its edges relative to the extents do not change.
TEST(ImagePlane, SelectionFollowsEveryEdgeOfTheExtents) {
  struct Case {
    const char* Edge;
    double Value;
  };
  // The values include moves past the selection itself: with Left at 15 the selection 5 to 10, at
  // 0.25 and 0.5 of the width, lands on 16.25 to 17.5.
  const Case Cases[] = {{"Left", -20}, {"Right", 35}, {"Top", 4}, {"Bottom", -6}, {"Left", 15}};
  for (const Case& C : Cases) {
    TImagePlane P;
    P.Extents().SetRect(0, 10, 20, 0);
    P.Selection().SetRect(5, 8, 10, 2);
    auto Relative = [&](double S, double A, double B) { return (S - A) / (B - A); };
    const TImagePlaneRectangle &R = P.Extents(), &S = P.Selection();
    const double L = Relative(S.Left(), R.Left(), R.Right()), Rt = Relative(S.Right(), R.Left(), R.Right());
    const double B = Relative(S.Bottom(), R.Bottom(), R.Top()), T = Relative(S.Top(), R.Bottom(), R.Top());
    const std::string E = C.Edge;
    if (E == "Left") P.Extents().SetLeft(C.Value);
    if (E == "Right") P.Extents().SetRight(C.Value);
    if (E == "Top") P.Extents().SetTop(C.Value);
    if (E == "Bottom") P.Extents().SetBottom(C.Value);
    EXPECT_NEAR(Relative(S.Left(), R.Left(), R.Right()), L, 1e-12) << E;
    EXPECT_NEAR(Relative(S.Right(), R.Left(), R.Right()), Rt, 1e-12) << E;
    EXPECT_NEAR(Relative(S.Bottom(), R.Bottom(), R.Top()), B, 1e-12) << E;
    EXPECT_NEAR(Relative(S.Top(), R.Bottom(), R.Top()), T, 1e-12) << E;
  }
  TImagePlane P;
  P.Extents().SetRect(0, 10, 20, 0);
  P.Selection().SetRect(5, 8, 10, 2);
  // The width grows from 20 to 40, so the left edge at a quarter goes to -20 + 0.25 * 40 = -10 and
  // the right edge at half to 0. The vertical edges stay.
  P.Extents().SetLeft(-20);
  EXPECT_DOUBLE_EQ(P.Selection().Left(), -10);
  EXPECT_DOUBLE_EQ(P.Selection().Right(), 0);
  EXPECT_DOUBLE_EQ(P.Selection().Bottom(), 2);
  EXPECT_DOUBLE_EQ(P.Selection().Top(), 8);
  // A selection without width takes the extents' span.
  TImagePlane Q;
  Q.Extents().SetRect(0, 10, 20, 0);
  EXPECT_EQ(Q.Selection().Left(), 0);
  EXPECT_EQ(Q.Selection().Right(), 20);
  EXPECT_EQ(Q.Selection().Top(), 10);
  EXPECT_EQ(Q.Selection().Bottom(), 0);
  // The selection's own edges move nothing else.
  Q.Selection().SetLeft(3);
  EXPECT_EQ(Q.Extents().Left(), 0);
}

TEST(ImagePlane, HandlesOfTheThreePlaneKinds) {
  for (TOrthogonalPlane Kind : {opXY, opYZ, opZX}) {
    TImagePlane P;
    P.SetPlane(Kind);
    P.SetOffset(3);
    P.Extents().SetRect(0, 10, 20, 0);
    TImagePlaneRectanglePoints& H = P.Extents().Points();
    // Handle 4 is the top-right corner; its world point lies on the plane at the offset.
    const TMVector Top = H.GetPoint(4);
    const TMVector N = P.Extents().Normal();
    // The dot product with the normal gives the offset, wherever the plane's axes point; with U
    // and V it gives the corner's place within the plane, right 20 and top 10.
    EXPECT_DOUBLE_EQ(Top.X * N.X + Top.Y * N.Y + Top.Z * N.Z, 3);
    const TMVector U = P.Extents().U(), V = P.Extents().V();
    EXPECT_DOUBLE_EQ(Top.X * U.X + Top.Y * U.Y + Top.Z * U.Z, 20);
    EXPECT_DOUBLE_EQ(Top.X * V.X + Top.Y * V.Y + Top.Z * V.Z, 10);
    // Dragging a handle to a world point moves the edges it holds.
    TMVector To{0, 0, 0};
    auto Along = [&](double u, double v) {
      return TMVector{U.X * u + V.X * v + N.X * 3, U.Y * u + V.Y * v + N.Y * 3, U.Z * u + V.Z * v + N.Z * 3};
    };
    To = Along(-4, -2);
    // Handle 0 holds the bottom-left corner and moves two edges. Handle 5 holds just the top edge,
    // so the 99 across is ignored and Left stays at -4.
    H.SetPoint(0, To);
    EXPECT_EQ(P.Extents().Left(), -4);
    EXPECT_EQ(P.Extents().Bottom(), -2);
    H.SetPoint(5, Along(99, 12));
    EXPECT_EQ(P.Extents().Top(), 12);
    EXPECT_EQ(P.Extents().Left(), -4);
  }
  TImagePlane P;
  EXPECT_EQ(MessageOf([&] { P.Extents().Points().GetPoint(8); }),
            "TImagePlaneRectanglePoints.GetPoint - Point Index out of range");
  EXPECT_EQ(MessageOf([&] { P.Extents().Points().SetPoint(-1, {}); }),
            "TImagePlaneRectanglePoints.SetPoint - Point Index out of range");
}

TEST(ImagePlane, LockedHandlesKeepTheAspectRatio) {
  TImagePlane P;
  P.SetLockAspectRatio(true);
  P.Extents().SetRect(0, 10, 20, 0);
  // The lock keeps the ratio from before the drag, 10 / 20 = 0.5. The pointer asks for 30 by 30
  // and the height wins: the width follows as 30 / 0.5 = 60.
  P.Extents().Points().SetPoint(4, {30, 30, 0});
  EXPECT_DOUBLE_EQ(P.Extents().Top(), 30);
  EXPECT_DOUBLE_EQ(P.Extents().Right(), 60);
  // Every handle, dragged anywhere sensible, keeps Height / Width = 0.5.
  const TMVector Targets[] = {{-5, -3, 0}, {7, -9, 0}, {31, 1, 0}, {26, 4, 0}, {40, 40, 0}, {5, 14, 0}, {-9, 25, 0}, {-2, 6, 0}};
  for (int Index = 0; Index < 8; ++Index) {
    TImagePlane Q;
    Q.SetLockAspectRatio(true);
    Q.Extents().SetRect(0, 10, 20, 0);
    Q.Extents().Points().SetPoint(Index, Targets[Index]);
    EXPECT_NEAR(Q.Extents().Height() / Q.Extents().Width(), 0.5, 1e-12) << Index;
  }
  // The selection is never locked.
  TImagePlane S;
  S.SetLockAspectRatio(true);
  S.Extents().SetRect(0, 10, 20, 0);
  S.Selection().Points().SetPoint(4, {30, 30, 0});
  EXPECT_EQ(S.Selection().Right(), 30);
  EXPECT_EQ(S.Selection().Top(), 30);
}

TEST(ImagePlane, PixelAspectRatioKeepsAreaAndCentre) {
  TImagePlane P;
  P.Assign(Picture(600, 300));
  EXPECT_DOUBLE_EQ(P.PixelAspectRatio(), 1);
  P.SetPixelAspectRatio(2);
  // The ratio is (height / pixel rows) / (width / pixel columns). Ratio 2 for 600 x 300 therefore
  // needs a square, and keeping the area of 20 * 10 = 200 makes its side 20 / sqrt(2), about
  // 14.14.
  EXPECT_NEAR(P.Extents().Width(), 20 / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(P.Extents().Height(), 20 / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR((P.Extents().Left() + P.Extents().Right()) / 2, 10, 1e-12);
  EXPECT_NEAR((P.Extents().Bottom() + P.Extents().Top()) / 2, 5, 1e-12);
  EXPECT_NEAR(P.PixelAspectRatio(), 2, 1e-12);
  // A second picture and ratio, measured the same way.
  TImagePlane Q;
  Q.Assign(Picture(90, 270));
  Q.SetPixelAspectRatio(0.25);
  // 90 x 270 pixels start as 3 by 9 units. Ratio 0.25 asks for a height of 0.75 times the width,
  // which at area 27 means 6 by 4.5.
  EXPECT_NEAR(Q.Extents().Width() * Q.Extents().Height(), 3.0 * 9.0, 1e-12);
  EXPECT_NEAR((Q.Extents().Height() / 270) / (Q.Extents().Width() / 90), 0.25, 1e-12);
  TImagePlane Empty;
  EXPECT_EQ(Empty.PixelAspectRatio(), 0);
  Empty.SetPixelAspectRatio(2); // nothing to scale
  EXPECT_TRUE(Empty.Extents().Empty());
}

TEST(ImagePlane, TransformationPlacesPixelsOnThePlane) {
  for (TOrthogonalPlane Kind : {opXY, opYZ, opZX}) {
    TImagePlane P;
    P.Assign(Picture(200, 100));
    P.SetPlane(Kind);
    P.SetOffset(-1.5);
    P.Extents().SetRect(2, 9, 12, 4); // reversed edges are normalised
    P.Extents().SetRect(12, 4, 2, 9);
    P.UpdateTransformation();
    EXPECT_EQ(P.Extents().Left(), 2);
    EXPECT_EQ(P.Extents().Top(), 9);
    const double X = 50, Y = 80;
    // Picture x and y count from the lower left corner, so pixel (50, 80) lands at U = 2 + 2.5 =
    // 4.5 and V = 4 + 4 = 8. The offset -1.5 goes to the axis the plane leaves out.
    const double U = 2 + X * 10.0 / 200, V = 4 + Y * 5.0 / 100;
    const TMVector Expected = Kind == opXY ? TMVector{U, V, -1.5} : Kind == opYZ ? TMVector{-1.5, U, V} : TMVector{U, -1.5, V};
    const TMVector W = TransformPoint(P.Transformation(), {X, Y, 0});
    EXPECT_NEAR(W.X, Expected.X, 1e-12);
    EXPECT_NEAR(W.Y, Expected.Y, 1e-12);
    EXPECT_NEAR(W.Z, Expected.Z, 1e-12);
    const TMVector Back = TransformPoint(P.InverseTransformation(), W);
    EXPECT_NEAR(Back.X, X, 1e-9);
    EXPECT_NEAR(Back.Y, Y, 1e-9);
    EXPECT_NEAR(Back.Z, 0, 1e-9);
    const TMaxMin Box = P.Size();
    EXPECT_NEAR(Box.MinX, std::min({Expected.X, Kind == opYZ ? -1.5 : 2.0}), 1e-12);
  }
}

// ---- Block

std::string Block(const TImagePlane& P) {
  std::ostringstream S;
  P.WriteDataToFile(S);
  return S.str();
}

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> L;
  std::istringstream S(Text);
  for (std::string Line; std::getline(S, Line);) L.push_back(Line);
  return L;
}

TEST(ImagePlaneBlock, KeysOfANewPlaneAndOfAnOffsetZX) {
  TImagePlane P;
  const std::vector<std::string> Fresh = Lines(Block(P));
  // The order of these lines is part of the format, and other tests here pick lines by index: 14
  // keys come first, so ImageData opens at index 14.
  const std::vector<std::string> Expected = {"Plane=Z", "Offset=0", "LockAspectRatio=FALSE", "Left=0", "Top=0",
                                             "Right=0", "Bottom=0", "Invert=FALSE", "BlacknWhite=FALSE",
                                             "Transparent=FALSE", "Thinned=FALSE", "Recolor=FALSE",
                                             "Color=clSkyBlue", "Threshold=128", "ImageData = {", "}"};
  EXPECT_EQ(Fresh, Expected);
  P.SetPlane(opZX);
  P.SetOffset(2.5);
  const std::vector<std::string> ZX = Lines(Block(P));
  EXPECT_EQ(ZX[0], "Plane=Y");
  EXPECT_EQ(ZX[1], "Offset=2.5");
}

// Red depends on the column, green on the row and blue on both, so swapped channels, mirrored rows
// or a shifted line show up in a pixel comparison.
TBitmap Pattern(int W, int H) {
  TBitmap B(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) B.SetPixelColor(X, Y, RGBColor(X * 7 % 256, Y * 13 % 256, (X + Y) % 256));
  return B;
}

TEST(ImagePlaneBlock, PictureRoundTripsByteForByte) {
  for (auto [W, H] : {std::pair{37, 23}, std::pair{300, 120}}) {
    TImagePlane P;
    P.Assign(Pattern(W, H));
    P.SetPlane(opYZ);
    P.SetOffset(-0.125);
    P.SetInvert(true);
    P.SetThreshold(40);
    P.SetColor(RGBColor(1, 2, 3));
    const std::string Text = Block(P);
    const std::vector<std::string> L = Lines(Text);
    ASSERT_EQ(L[14], "ImageData = {");
    ASSERT_EQ(L.back(), "}");
    EXPECT_NE(L[15].find('Z'), std::string::npos);
    // The lines between the braces are indented by four blanks and carry at most 160 characters,
    // 164 with the indent. The bound K + 1 leaves out the closing brace.
    for (size_t K = 15; K + 1 < L.size(); ++K) {
      EXPECT_EQ(L[K].substr(0, 4), "    ");
      EXPECT_LE(L[K].size(), 164u);
    }
    TImagePlane Q;
    std::istringstream In(Text);
    Q.ReadDataFromFile(In);
    EXPECT_EQ(Block(Q), Text);
    ASSERT_NE(Q.Bitmap(), nullptr);
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) ASSERT_EQ(Q.Bitmap()->PixelColor(X, Y), P.Bitmap()->PixelColor(X, Y));
    EXPECT_EQ(Q.Plane(), opYZ);
    EXPECT_TRUE(Q.Invert());
    EXPECT_EQ(Q.Color(), RGBColor(1, 2, 3));
    EXPECT_FALSE(Q.Updated());
  }
}

std::string NewerBlock(const std::string& Invert, const std::string& Threshold = "128") {
  return "Plane=Z\nOffset=0\nLockAspectRatio=FALSE\nLeft=0\nTop=10\nRight=20\nBottom=0\n" + Invert +
         "\nBlacknWhite=FALSE\nTransparent=FALSE\nThinned=FALSE\nRecolor=FALSE\nColor=clSkyBlue\nThreshold=" +
         Threshold + "\nImageData = {\n}\n";
}

TEST(ImagePlaneBlock, ReadingFlagsExtentsAndThreshold) {
  struct Case {
    std::string Invert;
    bool Set;
  };
  // Key and value are matched without regard to case, and a word other than TRUE, such as YES,
  // reads as off instead of raising an error.
  for (const Case& C : {Case{"Invert=TRUE", true}, Case{"invert=true", true}, Case{"Invert=YES", false},
                        Case{"Invert=FALSE", false}}) {
    TImagePlane P;
    std::istringstream In(NewerBlock(C.Invert));
    P.ReadDataFromFile(In);
    EXPECT_EQ(P.Invert(), C.Set) << C.Invert;
    EXPECT_EQ(P.Selection().Left(), 0);
    EXPECT_EQ(P.Selection().Right(), 20);
    EXPECT_EQ(P.Selection().Top(), 10);
    EXPECT_EQ(P.Selection().Bottom(), 0);
    EXPECT_EQ(P.Bitmap(), nullptr);
  }
  const std::pair<const char*, int> Thresholds[] = {{"300", 255}, {"-4", 0}, {"17", 17}};
  for (auto [Text, Stored] : Thresholds) {
    TImagePlane P;
    std::istringstream In(NewerBlock("Invert=FALSE", Text));
    P.ReadDataFromFile(In);
    EXPECT_EQ(P.Threshold(), Stored) << Text;
  }
  TImagePlane P;
  std::istringstream Bad("Plane=Z\nOffset=zwei\n");
  EXPECT_EQ(MessageOf([&] { P.ReadDataFromFile(Bad); }), "Unable to convert string to number (zwei)");
}

TEST(ImagePlaneBlock, PlanesWithoutPictureAndOfNoAxisReadBack) {
  TImagePlane P;
  // (1,1,0) points along no axis and becomes opXYZ. The writer gives Plane=Z for that kind, so
  // writing and reading turns it into opXY: the kind does not survive the round trip.
  std::istringstream Old("PLANENORMAL=(1,1,0)\nOffset=1\nLockAspectRatio=TRUE\nLeft=0\nTop=3\nRight=6\nBottom=0\n"
                         "Width=1\nHeight=1\nCount=1\n00FF0000\n");
  P.ReadDataFromFile(Old);
  EXPECT_EQ(P.Plane(), opXYZ);
  EXPECT_TRUE(P.LockAspectRatio());
  const std::string Text = Block(P);
  EXPECT_EQ(Lines(Text)[0], "Plane=Z");
  TImagePlane Q;
  // A line of whatever follows is put behind the block; the reader must stop after the closing
  // brace and leave that line for the next reader.
  std::istringstream In(Text + "Name=after\n");
  Q.ReadDataFromFile(In);
  EXPECT_EQ(Q.Plane(), opXY);
  EXPECT_EQ(Q.Bitmap()->PixelColor(0, 0), clRed);
  std::string Rest;
  std::getline(In, Rest);
  EXPECT_EQ(Rest, "Name=after");
  // Without a picture: the closing brace follows the opening one, and what comes after is kept.
  TImagePlane Empty, Back;
  std::istringstream E(Block(Empty) + "Name=x\n");
  Back.ReadDataFromFile(E);
  EXPECT_EQ(Back.Bitmap(), nullptr);
  std::getline(E, Rest);
  EXPECT_EQ(Rest, "Name=x");
}

TEST(ImagePlaneBlock, DamagedPictureKeepsTheLinesAfterIt) {
  TImagePlane P;
  P.Assign(Pattern(20, 10));
  const std::string Good = Block(P);
  // The 14 is the length of the opening line with its newline, so Head ends where the picture data
  // begins and each case adds its own damaged data.
  const std::string Head = Good.substr(0, Good.find("ImageData = {\n") + 14);
  const std::string Cases[] = {
      Head + "    A0ZZZZ\n}\n",                      // not hexadecimal
      Head + "    A03100Z00\n}\n",                   // digits missing
      Head + "    A0210U0011\n}\n",                  // bytes that are no BMP
      Head + "    A0210U0011\n",                      // no closing brace
  };
  for (const std::string& Text : Cases) {
    TImagePlane Q;
    // In the last case no brace ends the picture, and Name=kept itself must stop the reader
    // without being used up.
    std::istringstream In(Text + "Name=kept\nVisible=vmHide\n");
    EXPECT_NO_THROW(Q.ReadDataFromFile(In)) << Text;
    EXPECT_EQ(Q.Bitmap(), nullptr);
    std::string Next;
    std::getline(In, Next);
    EXPECT_EQ(Next, "Name=kept") << Text;
  }
}

TEST(ImagePlaneBlock, OlderFormRunWords) {
  TImagePlane P;
  // Each word of eight digits is a run: two for the pixel count less one, six for red, green and
  // blue. 0200FF00 is three green pixels, 000000FF one blue and 03FF0000 four red.
  std::istringstream In("PlaneNormal=(0,1,0)\nOffset=4\nLockAspectRatio=FALSE\nLeft=0\nTop=2\nRight=4\nBottom=0\n"
                        "Width=4\nHeight=2\nWords=3\n0200FF00000000FF\n03FF0000\n");
  P.ReadDataFromFile(In);
  EXPECT_EQ(P.Plane(), opZX);
  EXPECT_EQ(P.Offset(), 4);
  ASSERT_NE(P.Bitmap(), nullptr);
  // Runs fill the bottom row first; the bitmap's row 0 is the top.
  const TColor Green = RGBColor(0, 255, 0), Blue = RGBColor(0, 0, 255), Red = RGBColor(255, 0, 0);
  EXPECT_EQ(P.Bitmap()->PixelColor(0, 1), Green);
  EXPECT_EQ(P.Bitmap()->PixelColor(1, 1), Green);
  EXPECT_EQ(P.Bitmap()->PixelColor(2, 1), Green);
  EXPECT_EQ(P.Bitmap()->PixelColor(3, 1), Blue);
  for (int X = 0; X < 4; ++X) EXPECT_EQ(P.Bitmap()->PixelColor(X, 0), Red) << X; // the last run is cut at the end
  EXPECT_TRUE(P.ImageInvalidated() && P.TransformationInvalidated() && P.SnapMapInvalidated());
  TImagePlane Huge;
  // The claimed 100000 x 100000 pixels must be turned down with an exception, leaving no bitmap;
  // the wording of the message is left open here.
  std::istringstream Big("PLANENORMAL=(0,0,1)\n0\n0\n0\n0\n0\n0\nW=100000\nH=100000\nN=1\n");
  EXPECT_FALSE(MessageOf([&] { Huge.ReadDataFromFile(Big); }).empty());
  EXPECT_EQ(Huge.Bitmap(), nullptr);
}

TEST(ImagePlaneBlock, FilesNeedTheirHeader) {
  const std::string Name = ::testing::TempDir() + "plane.txt";
  TImagePlane P;
  P.Assign(Pattern(5, 3));
  P.SaveToFile(Name);
  TImagePlane Q;
  Q.LoadFromFile(Name);
  EXPECT_EQ(Block(Q), Block(P));
  {
    // Opening the file again replaces what SaveToFile wrote, and the inner block closes it before
    // the load. This first line, with its blank after the bracket, does not pass as the header.
    std::ofstream F(Name);
    F << "[TImagePlane] \nPlane=Z\n";
  }
  EXPECT_EQ(MessageOf([&] { Q.LoadFromFile(Name); }), "TImagePlane.LoadFromFile - File does not contain an ImagePlane");
  std::remove(Name.c_str());
}

} // namespace
} // namespace hulvane::images
