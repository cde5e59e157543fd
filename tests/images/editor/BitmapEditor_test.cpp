#include "images/editor/BitmapEditor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/Exception.h"
#include "images/PictureFiles.h"
#include "images/editor/BitmapTools.h"
#include "images/editor/EditorTestSupport.h"
#include "pointcloud/TempFiles.h"

namespace {

using namespace hulvane;
using namespace hulvane::images;
using namespace hulvane::images::testing;

// A picture whose every pixel differs from its neighbours: colour (x, y, x + y).
TBitmap Gradient(int W, int H) {
  TBitmap B(W, H);
  // Red and green hold the position for sides up to 256, so a shifted, flipped or cropped copy can
  // be told from its colours alone: pixel (3, 4) is (3, 4, 7).
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      B.SetPixelColor(X, Y, RGBColor(X % 256, Y % 256, (X + Y) % 256));
  return B;
}

// An 8-bit picture over a colour table of its own.
TBitmap PalettePicture() {
  // A width of 7 is not a multiple of 4, so the rows of an 8-bit BMP need padding and a wrong row
  // stride would show.
  TBitmap B(7, 5, TPixelFormat::pf8bit);
  auto& P = B.Palette();
  // Red alone tells the entries apart, so two different indices cannot compare as the same colour.
  for (int K = 0; K < 256; ++K)
    P[size_t(K)] = RGBColor(K, 255 - K, (K * 7) % 256);
  // The indices run up to 6 * 30 + 4 = 184, which fits a byte, and differ for every pixel because
  // Y stays below 30.
  for (int Y = 0; Y < 5; ++Y)
    for (int X = 0; X < 7; ++X)
      B.ScanLine(Y)[X] = uint8_t(X * 30 + Y);
  return B;
}

// Compares size, pixel format and resulting colours, but not the colour tables themselves. A test
// that cares about unused palette entries has to compare Palette() as well.
bool SamePicture(const TBitmap& A, const TBitmap& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height() || A.PixelFormat() != B.PixelFormat())
    return false;
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X)
      if (A.PixelColor(X, Y) != B.PixelColor(X, Y))
        return false;
  return true;
}

std::vector<uint8_t> FileBytes(const std::string& AName) {
  // Binary mode keeps the bytes as they are on platforms that translate line ends. A file that
  // cannot be opened gives an empty vector, so callers check the size before indexing.
  std::ifstream In(AName, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

float LittleEndianFloat(const std::vector<uint8_t>& B, size_t At) {
  // Assembling the value with shifts gives the same result on a host of either byte order. The
  // bytes 00 00 C0 BF become 0xBFC00000, which is -1.5. The caller must make sure that four bytes
  // are there.
  const uint32_t Bits = uint32_t(B[At]) | (uint32_t(B[At + 1]) << 8) | (uint32_t(B[At + 2]) << 16) |
                        (uint32_t(B[At + 3]) << 24);
  float V;
  std::memcpy(&V, &Bits, 4);
  return V;
}

uint32_t StatedLength(const std::vector<uint8_t>& B, size_t At) {
  // A BMP file header holds the file's length as a little-endian 32-bit number at offset 2, right
  // after the letters BM.
  return uint32_t(B[At + 2]) | (uint32_t(B[At + 3]) << 8) | (uint32_t(B[At + 4]) << 16) | (uint32_t(B[At + 5]) << 24);
}

class BitmapHistoryTest : public ::testing::Test {
protected:
  // The fixture's member outlives the locals of a test body, so each history is destroyed while
  // this scope is still in force.
  TTempFileManagerScope Scope;
};

TEST_F(BitmapHistoryTest, EachEntryIsAWholeBitmapFollowedByFourLittleEndianFloats) {
  TBitmapHistory History;
  EXPECT_EQ(History.FileName(), "");
  const TBitmap A = PalettePicture(), B = Gradient(13, 6);
  // All these values are exact in a 32-bit float, 1e7 included as it lies below 2^24, so the
  // comparisons below need no tolerance.
  const TBitmapExtents EA{-1.5f, 2.25f, 1e7f, -0.125f}, EB{0, 10, 20, 0};
  History.Push(A, EA);
  History.Push(B, EB);
  const std::vector<uint8_t> Bytes = FileBytes(History.FileName());
  // At walks the file by the lengths found in it: each entry takes its stated BMP length plus 16
  // bytes for the four floats. Ending exactly at the file size proves that nothing lies between or
  // after the entries.
  size_t At = 0;
  for (int K = 0; K < 2; ++K) {
    SCOPED_TRACE(K);
    EXPECT_EQ(History.EntryStart(K), int64_t(At));
    // Stops the test before the header reads below could run past the end; 14 bytes is the size of
    // a BMP file header.
    ASSERT_GE(Bytes.size(), At + 14);
    EXPECT_EQ(Bytes[At], 'B');
    EXPECT_EQ(Bytes[At + 1], 'M');
    const uint32_t Length = StatedLength(Bytes, At);
    const TBitmap Read = ReadBmp(std::span(Bytes).subspan(At, Length));
    EXPECT_TRUE(SamePicture(Read, K == 0 ? A : B));
    const TBitmapExtents& E = K == 0 ? EA : EB;
    EXPECT_EQ(LittleEndianFloat(Bytes, At + Length), E.Left);
    EXPECT_EQ(LittleEndianFloat(Bytes, At + Length + 4), E.Top);
    EXPECT_EQ(LittleEndianFloat(Bytes, At + Length + 8), E.Right);
    EXPECT_EQ(LittleEndianFloat(Bytes, At + Length + 12), E.Bottom);
    At += Length + 16;
  }
  EXPECT_EQ(Bytes.size(), At);
}

TEST_F(BitmapHistoryTest, PopsGiveBackTheStatesLastFirstInTheirOwnFormats) {
  TBitmapHistory History;
  TBitmap Out = Gradient(2, 2);
  TBitmapExtents Extents{9, 9, 9, 9};
  EXPECT_FALSE(History.Pop(Out, Extents)); // nothing pushed: nothing changes
  EXPECT_TRUE(SamePicture(Out, Gradient(2, 2)));
  EXPECT_EQ(Extents, (TBitmapExtents{9, 9, 9, 9}));
  const TBitmap Palette = PalettePicture();
  TBitmap Grey24(4, 3); // a grey picture in 24 bits stays in 24 bits
  Grey24.Fill(RGBColor(80, 80, 80));
  History.Push(Palette, {1, 2, 3, 4});
  History.Push(Grey24, {5, 6, 7, 8});
  ASSERT_TRUE(History.Pop(Out, Extents));
  EXPECT_TRUE(SamePicture(Out, Grey24));
  EXPECT_EQ(Extents, (TBitmapExtents{5, 6, 7, 8}));
  ASSERT_TRUE(History.Pop(Out, Extents));
  EXPECT_TRUE(SamePicture(Out, Palette));
  // SamePicture sees only the colours in use, so the full table is compared here.
  EXPECT_EQ(Out.Palette(), Palette.Palette());
  EXPECT_EQ(Extents, (TBitmapExtents{1, 2, 3, 4}));
  EXPECT_EQ(History.Count(), 0);
}

TEST_F(BitmapHistoryTest, APushAfterAPopWritesJustPastThePoppedEntry) {
  TBitmapHistory History;
  const TBitmap A = Gradient(5, 5), B = Gradient(9, 4), C = Gradient(3, 3), D = Gradient(6, 2);
  TBitmap Out;
  TBitmapExtents E;
  History.Push(A, {});
  const int64_t LengthA = History.FileName().empty() ? 0 : int64_t(std::filesystem::file_size(History.FileName()));
  History.Push(B, {});
  const int64_t LengthAB = int64_t(std::filesystem::file_size(History.FileName()));
  History.Pop(Out, E);
  History.Push(C, {});
  // Popping B leaves the write position at B's end, not at its start, so C begins at LengthAB.
  EXPECT_EQ(History.EntryStart(1), LengthAB); // B's bytes stay in the file, unread
  History.Pop(Out, E);
  History.Pop(Out, E);
  EXPECT_TRUE(SamePicture(Out, A));
  History.Push(D, {});
  // The two pops gave back C and then A, which ends at LengthA. D therefore starts there, over the
  // old bytes of B, and must still read back whole.
  EXPECT_EQ(History.EntryStart(0), LengthA);
  History.Pop(Out, E);
  EXPECT_TRUE(SamePicture(Out, D));
}

TEST_F(BitmapHistoryTest, TheFileGoesWithTheHistoryAndClearingKeepsIt) {
  std::string Name;
  {
    TBitmapHistory History;
    History.Push(Gradient(4, 4), {});
    Name = History.FileName();
    ASSERT_TRUE(std::filesystem::exists(Name));
    // Clearing drops the entries but neither deletes nor empties the file. It goes when the
    // history leaves this block, while the fixture's scope is still alive, so the removal is the
    // history's own doing.
    History.Clear();
    EXPECT_EQ(History.Count(), 0);
    EXPECT_TRUE(std::filesystem::exists(Name));
    EXPECT_GT(std::filesystem::file_size(Name), 0u);
  }
  EXPECT_FALSE(std::filesystem::exists(Name));
}

TEST_F(BitmapHistoryTest, ADamagedEntryRaisesAndStaysOnTheStack) {
  TBitmapHistory History;
  History.Push(Gradient(20, 20), {1, 2, 3, 4});
  // At 24 bits the pixels alone take 20 * 20 * 3 = 1200 bytes, so 100 bytes cut the entry off
  // inside its picture.
  std::filesystem::resize_file(History.FileName(), 100);
  TBitmap Out = Gradient(2, 2);
  TBitmapExtents E;
  EXPECT_THROW(History.Pop(Out, E), Exception);
  // A pop that throws must take nothing off the stack and leave the caller's bitmap as it was.
  EXPECT_EQ(History.Count(), 1);
  EXPECT_TRUE(SamePicture(Out, Gradient(2, 2)));
}

// --- the editor -----------------------------------------------------------------------------

struct EditorScene {
  // Members are destroyed in reverse order, so Scope stands before Editor to outlast it.
  TTempFileManagerScope Scope;
  TBitmapEditor Editor;
  std::vector<bool> Changes; // SizeChanged of each change
  EditorScene() {
    // The callback holds the address of this scene, so a scene must stay where it was built and
    // not be copied or moved.
    Editor.OnChange = [this](TBitmapEditor&, bool SizeChanged) { Changes.push_back(SizeChanged); };
  }
};

TEST(BitmapEditor, UndoAndRedoWalkThroughTheChangesAndANewChangeDropsRedo) {
  EditorScene S;
  EXPECT_TRUE(S.Editor.Empty());
  S.Editor.Undo(); // nothing to undo: nothing happens
  EXPECT_TRUE(S.Changes.empty());
  const TBitmap Original = Gradient(30, 20);
  S.Editor.Assign(Original);
  S.Editor.SetImageExtents({0, 0, 3, 2});
  EXPECT_FALSE(S.Editor.CanUndo());
  EXPECT_FALSE(S.Editor.CanRedo());
  S.Editor.Invert();
  EXPECT_TRUE(S.Editor.CanUndo());
  // Each channel becomes 255 minus itself: (3, 4, 7) turns into (252, 251, 248).
  EXPECT_EQ(S.Editor.Bitmap()->PixelColor(3, 4), RGBColor(252, 251, 248));
  S.Editor.Crop({10, 0, 20, 10});
  // The extents span 3 by 2 over 30 by 20 pixels, 0.1 per pixel, so columns 10 to 20 become 1 to 2
  // and rows 0 to 10 become 0 to 1.
  EXPECT_EQ(S.Editor.ImageExtents(), (TBitmapExtents{1, 0, 2, 1}));
  S.Editor.Undo();
  S.Editor.Undo();
  EXPECT_TRUE(SamePicture(*S.Editor.Bitmap(), Original));
  EXPECT_EQ(S.Editor.ImageExtents(), (TBitmapExtents{0, 0, 3, 2}));
  EXPECT_FALSE(S.Editor.CanUndo());
  EXPECT_TRUE(S.Editor.CanRedo());
  S.Editor.Redo();
  S.Editor.Redo();
  EXPECT_EQ(S.Editor.Width(), 10);
  EXPECT_EQ(S.Editor.ImageExtents(), (TBitmapExtents{1, 0, 2, 1}));
  EXPECT_FALSE(S.Editor.CanRedo());
  S.Editor.Undo();
  EXPECT_TRUE(S.Editor.CanRedo());
  // Only the crop was undone, so the inversion is still on the undo side. The flip adds a step
  // there and discards the crop waiting for redo.
  S.Editor.FlipHorizontal();
  EXPECT_FALSE(S.Editor.CanRedo());
  EXPECT_TRUE(S.Editor.CanUndo());
  // A new picture forgets every step.
  S.Editor.Assign(Original);
  EXPECT_FALSE(S.Editor.CanUndo());
  EXPECT_FALSE(S.Editor.CanRedo());
}

TEST(BitmapEditor, CommandsTellWhetherThePictureChangedSize) {
  struct Case {
    const char* Name;
    void (TBitmapEditor::*Command)();
    bool SizeChanged;
  };
  const Case Cases[] = {
      {"quarter turn clockwise", &TBitmapEditor::RotateClockwise90, true},
      {"quarter turn anticlockwise", &TBitmapEditor::RotateAntiClockwise90, true},
      {"flip vertical", &TBitmapEditor::FlipVertical, false},
      {"flip horizontal", &TBitmapEditor::FlipHorizontal, false},
      {"invert", &TBitmapEditor::Invert, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EditorScene S;
    S.Editor.Assign(Gradient(30, 20));
    // Drops any notice from Assign, so that the two entries counted below belong to the command
    // and to its undo.
    S.Changes.clear();
    (S.Editor.*C.Command)();
    S.Editor.Undo();
    ASSERT_EQ(S.Changes.size(), 2u);
    EXPECT_EQ(S.Changes[0], C.SizeChanged);
    EXPECT_EQ(S.Changes[1], C.SizeChanged); // undoing it tells the same
    EXPECT_EQ(S.Editor.Width(), 30);
  }
}

TEST(BitmapEditor, GreyscaleSetsGreyAndKeepsTheBlackAndWhiteFlag) {
  TBitmap Colour = Gradient(8, 8);
  TBitmap BlackWhite(8, 8);
  BlackWhite.Fill(clWhite);
  // One black pixel on white keeps the picture strictly black and white although it has the same
  // pixel format as the colour one.
  BlackWhite.SetPixelColor(2, 2, clBlack);
  for (const auto& [Picture, Monochrome] : {std::pair{Colour, false}, std::pair{BlackWhite, true}}) {
    EditorScene S;
    S.Editor.Assign(Picture);
    EXPECT_EQ(S.Editor.IsMonochrome(), Monochrome);
    S.Editor.Grayscale();
    EXPECT_TRUE(S.Editor.IsGrayscale());
    EXPECT_EQ(S.Editor.IsMonochrome(), Monochrome);
    EXPECT_TRUE(S.Editor.Bitmap()->IsGrayscale());
  }
}

TEST(BitmapEditor, CropKeepsTheRectanglesPixelsAndShrinksAPlanesExtentsInProportion) {
  struct Case {
    int W, H;
    TBitmapExtents Extents;
    TRect Crop;
    TBitmapExtents Expected;
  };
  // Each edge moves by its pixel offset times the extent per pixel. In the first case that is 0.1,
  // so 10, 10, 60, 35 give 1, 1, 6, 3.5. In the second a row is worth (0 - 40) / 20 = -2, so ten
  // rows bring the bottom from the top's 40 down to 20.
  const Case Cases[] = {
      {100, 50, {0, 0, 10, 5}, {10, 10, 60, 35}, {1, 1, 6, 3.5f}},
      // A plane whose top edge has the larger coordinate, away from the origin.
      {40, 20, {-20, 40, 20, 0}, {0, 0, 20, 10}, {-20, 40, 0, 20}},
      {64, 32, {2, 3, 2 + 6.4f, 3 + 1.6f}, {32, 16, 64, 32}, {2 + 3.2f, 3 + 0.8f, 2 + 6.4f, 3 + 1.6f}},
      // A picture of no plane keeps its extents all 0.
      {30, 30, {0, 0, 0, 0}, {5, 5, 10, 10}, {0, 0, 0, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.W);
    EditorScene S;
    const TBitmap Original = Gradient(C.W, C.H);
    S.Editor.Assign(Original);
    S.Editor.SetImageExtents(C.Extents);
    S.Editor.Crop(C.Crop);
    EXPECT_EQ(S.Editor.Width(), C.Crop.Width());
    EXPECT_EQ(S.Editor.Height(), C.Crop.Height());
    EXPECT_NEAR(S.Editor.ImageExtents().Left, C.Expected.Left, 1e-5);
    EXPECT_NEAR(S.Editor.ImageExtents().Top, C.Expected.Top, 1e-5);
    EXPECT_NEAR(S.Editor.ImageExtents().Right, C.Expected.Right, 1e-5);
    EXPECT_NEAR(S.Editor.ImageExtents().Bottom, C.Expected.Bottom, 1e-5);
    // Every third pixel in both directions is enough, since the gradient shows any offset.
    for (int Y = 0; Y < C.Crop.Height(); Y += 3)
      for (int X = 0; X < C.Crop.Width(); X += 3)
        ASSERT_EQ(S.Editor.Bitmap()->PixelColor(X, Y), Original.PixelColor(X + C.Crop.Left, Y + C.Crop.Top));
    ASSERT_EQ(S.Changes.back(), true);
  }
}

TEST(BitmapEditor, CopyingAnEmptySelectionLeavesTheTargetAlone) {
  EditorScene S;
  S.Editor.Assign(PalettePicture());
  TBitmap Target = Gradient(3, 3);
  S.Editor.CopySelection(Target);
  EXPECT_TRUE(SamePicture(Target, Gradient(3, 3)));
  // Right and bottom are exclusive, so this selects 3 by 2 pixels. The target takes over the 8-bit
  // format in place of its own 24 bits.
  S.Editor.SetSelectionRect({1, 1, 4, 3});
  S.Editor.CopySelection(Target);
  EXPECT_EQ(Target.Width(), 3);
  EXPECT_EQ(Target.Height(), 2);
  EXPECT_EQ(Target.PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_EQ(Target.PixelColor(0, 0), PalettePicture().PixelColor(1, 1));
}

TEST(BitmapEditor, AFailedLoadLeavesThePictureAndItsHistoriesAsTheyWere) {
  EditorScene S;
  const std::string Folder = std::filesystem::temp_directory_path().string();
  const std::string Good = Folder + "/bitmap_editor_good.png";
  const std::string Broken = Folder + "/bitmap_editor_broken.png";
  SavePictureFile(Good, Gradient(12, 7));
  {
    std::ofstream Out(Broken, std::ios::binary);
    // The PNG signature is valid and what follows is not, so the failure comes from the content
    // and not from an unknown file type. The block closes the stream, which puts the bytes on disk
    // before the load.
    Out << "\x89PNG\r\n\x1a\n but nothing of a picture";
  }
  S.Editor.Assign(Gradient(30, 20));
  S.Editor.Invert();
  S.Editor.Invert();
  // One inversion is left to undo and one to redo, so a failed load that cleared either history
  // would be noticed.
  S.Editor.Undo();
  const TBitmap Before = *S.Editor.Bitmap();
  S.Changes.clear();
  for (const std::string& Name : {Broken, Folder + "/bitmap_editor_missing.png", Folder + "/bitmap_editor.xyz"}) {
    SCOPED_TRACE(Name);
    EXPECT_THROW(S.Editor.LoadFromFile(Name), Exception);
    EXPECT_TRUE(SamePicture(*S.Editor.Bitmap(), Before));
    EXPECT_TRUE(S.Editor.CanUndo());
    EXPECT_TRUE(S.Editor.CanRedo());
  }
  EXPECT_TRUE(S.Changes.empty());
  S.Editor.LoadFromFile(Good);
  EXPECT_EQ(S.Editor.Width(), 12);
  EXPECT_FALSE(S.Editor.CanUndo());
  EXPECT_FALSE(S.Editor.CanRedo());
  // The failed loads reported nothing; the good one reports once, with a change of size.
  EXPECT_EQ(S.Changes, std::vector<bool>{true});
  std::filesystem::remove(Good);
  std::filesystem::remove(Broken);
}

TEST(BitmapEditor, CommandsWithoutAPictureDoNothing) {
  EditorScene S;
  S.Editor.Invert();
  S.Editor.RotateClockwise90();
  S.Editor.Crop({0, 0, 5, 5});
  EXPECT_TRUE(S.Editor.Empty());
  EXPECT_FALSE(S.Editor.CanUndo());
  EXPECT_TRUE(S.Changes.empty());
}

// --- tools and the editor -------------------------------------------------------------------

// A tool that paints the whole picture itself.
class TExclusiveTool : public TBitmapOperation {
public:
  // The style set here is what makes Paint leave out the picture, as the last part of the next
  // test shows.
  explicit TExclusiveTool(TBitmapEditor& AEditor) : TBitmapOperation(AEditor) { FStyle = bsExclusivePaint; }
  void PaintOperation(TZtCanvas& Canvas, const TRect&, const TRect&) override { Canvas.Rectangle(0, 0, 1, 1); }
};

TEST(BitmapEditor, PaintingDrawsThePictureUnderTheToolUnlessTheToolPaintsAlone) {
  EditorScene S;
  S.Editor.Assign(Gradient(30, 20));
  {
    TRecordingCanvas C;
    S.Editor.Paint(C.Canvas, {5, 5, 15, 10}, {0, 0, 20, 10});
    EXPECT_EQ(C.Target.Calls, std::vector<std::string>{"Picture 10x5 at 0,0,20,10"});
    // The mask drops the top byte. The first pixel handed over is the one at the source
    // rectangle's corner, not the picture's (0, 0).
    EXPECT_EQ(C.Target.Pixels.at(0) & 0xFFFFFF, 0x05050Au); // pixel (5, 5): red 5, green 5, blue 10
  }
  S.Editor.StartOperation<TBitmapSelection>();
  S.Editor.SetSelectionRect({1, 2, 3, 4});
  {
    TRecordingCanvas C;
    S.Editor.Paint(C.Canvas, {0, 0, 30, 20}, {0, 0, 60, 40});
    // The picture comes first and the two outline rectangles of the selection follow; in the other
    // order the picture would cover them.
    ASSERT_EQ(C.Target.Calls.size(), 3u);
    EXPECT_EQ(C.Target.Calls[0], "Picture 30x20 at 0,0,60,40");
  }
  S.Editor.StartOperation<TExclusiveTool>();
  {
    TRecordingCanvas C;
    S.Editor.Paint(C.Canvas, {0, 0, 30, 20}, {0, 0, 60, 40});
    // The selection is still set, yet neither it nor the picture is drawn: the tool's own
    // rectangle is the sole call.
    EXPECT_EQ(C.Target.Calls, std::vector<std::string>{"Rectangle 10,20,12,22 solid black filled"});
  }
}

TEST(BitmapEditor, TheSelectionOutlineIsWhiteThenDottedBlackAndRestoresTheStyles) {
  TRecordingCanvas C;
  // Both styles differ from those the outline uses, so the checks at the end can tell restored
  // styles from leftover ones.
  C.Target.PenStyleValue = TZtPenStyle::Dash;
  C.Target.BrushStyleValue = TZtBrushStyle::Solid;
  TBitmapEditor::DrawSelection(C.Canvas, {1, 2, 6, 7});
  // The recorded corners are 10 + 2x and 20 + 2y: (1, 2) becomes 12, 24 and (6, 7) becomes 22, 34.
  // Dotted black over solid white shows on dark and light pixels alike.
  EXPECT_EQ(C.Target.Calls, (std::vector<std::string>{"Rectangle 12,24,22,34 solid white clear",
                                                       "Rectangle 12,24,22,34 dot black clear"}));
  EXPECT_EQ(C.Target.PenStyleValue, TZtPenStyle::Dash);
  EXPECT_EQ(C.Target.BrushStyleValue, TZtBrushStyle::Solid);
  EXPECT_EQ(C.Target.Pen, clZtBlack);
  TBitmapEditor::DrawSelection(C.Canvas, {3, 3, 3, 9}); // nothing selected: nothing drawn
  EXPECT_EQ(C.Target.Calls.size(), 2u);
}

struct ToolScene : EditorScene {
  TFakeView View;
  TRecordingFrame* Frame = nullptr;
  ToolScene() {
    Editor.Assign(Gradient(100, 50));
    // The selection tool asks for its frame under this name. The factory keeps the pointer in
    // Frame, which lets a test inspect the frame the tool received.
    RegisterOperationFrameFactory("TZtSelectionFrame", [this](void*) {
      Frame = new TRecordingFrame;
      return Frame;
    });
  }
  // The registration outlives the scene and captures it, so it is removed here. The frame belongs
  // to the scene and is deleted while Editor, a member of the base, still exists.
  ~ToolScene() {
    RegisterOperationFrameFactory("TZtSelectionFrame", nullptr);
    delete Frame;
  }
};

TEST(BitmapEditor, ApplyingAToolLeavesNoToolInTheEditorOrTheViewerAndClosesItsFrame) {
  for (const bool Apply : {true, false}) {
    SCOPED_TRACE(Apply);
    ToolScene S;
    auto& Tool = S.Editor.StartOperation<TBitmapSelection>();
    S.View.SetEditor(&Tool);
    EXPECT_EQ(S.View.Cursor, vcCross);
    ASSERT_EQ(Tool.OperationFrame(nullptr), S.Frame);
    EXPECT_EQ(S.Frame->LinkCount(), 1);
    S.View.Drag(10, 10, 60, 35);
    EXPECT_GT(S.Frame->Updates, 0);
    if (Apply)
      Tool.ApplyOperation();
    else
      Tool.CancelOperation();
    // The tool has left the editor by now, so these checks go through the scene and not through
    // Tool.
    EXPECT_EQ(S.Editor.Operation(), nullptr);
    EXPECT_EQ(S.View.Editor, nullptr);
    EXPECT_EQ(S.Frame->LinkCount(), 0);
    EXPECT_EQ(S.Frame->Closes, 1);
    // The drag selected columns 10 to 60. Applying crops to those 50 columns and records an undo
    // step; cancelling keeps all 100 and records none.
    EXPECT_EQ(S.Editor.Width(), Apply ? 50 : 100);
    EXPECT_FALSE(S.Editor.HasSelection());
    EXPECT_EQ(S.Editor.CanUndo(), Apply);
  }
}

TEST(BitmapEditor, AToolIsDroppedWithoutCancellingByTheNextToolACommandOrUndo) {
  struct Case {
    const char* Name;
    std::function<void(TBitmapEditor&)> Drop;
  };
  const Case Cases[] = {
      {"next tool", [](TBitmapEditor& E) { E.StartOperation<TBitmapCrop>(); }},
      {"command", [](TBitmapEditor& E) { E.FlipVertical(); }},
      {"undo", [](TBitmapEditor& E) { E.Undo(); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ToolScene S;
    // This has to come before the tool starts, because a command drops the running tool.
    S.Editor.Invert(); // something to undo
    auto& Tool = S.Editor.StartOperation<TBitmapSelection>();
    S.View.SetEditor(&Tool);
    Tool.OperationFrame(nullptr);
    S.View.Drag(10, 10, 60, 35);
    C.Drop(S.Editor);
    // Only the address of Tool is compared, since the tool may no longer exist after the drop.
    EXPECT_NE(S.Editor.Operation(), &Tool);
    EXPECT_EQ(S.View.Editor, nullptr);
    EXPECT_EQ(S.Frame->Closes, 1);
    // Not cancelled: the selection stays for the next tool.
    EXPECT_EQ(S.Editor.SelectionRect(), (TRect{10, 10, 60, 35}));
  }
}

TEST(BitmapEditor, AFrameThatGoesFirstIsForgottenByItsTool) {
  ToolScene S;
  auto& Tool = S.Editor.StartOperation<TBitmapSelection>();
  Tool.OperationFrame(nullptr);
  delete S.Frame;
  // Without this the scene's destructor would delete the frame a second time.
  S.Frame = nullptr;
  EXPECT_EQ(Tool.FrameConnection(), nullptr);
  // With the connection gone, updating and cancelling have to work without a frame.
  Tool.UpdateFrame();
  Tool.CancelOperation();
  EXPECT_EQ(S.Editor.Operation(), nullptr);
}

} // namespace
