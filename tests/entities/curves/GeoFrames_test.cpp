/*
 * Exercises the frame scheme that a document keeps in a single entity, created on first request.
 * Definitions reach it by setter, block text, command or macro line, and the results are read back
 * as text or by evaluating a frame such as "#12" to its X position. Other tests feed it the
 * document's extent, record what it draws on fake views and check when it offers a snap. The last
 * one covers the creation command, which depends on whether the entity already exists.
 */
#include "entities/curves/GeoFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "entities/curves/CurveEntities.h"
#include "foundation/TestSupport.h"
#include "model/GeometryClasses.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryInterface.h"
#include "script/MacroFile.h"
#include "support/FakeOpenGLView.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

// An entity that only occupies a box, to give the document its extent.
class TFramesExtentBlock : public TGeometry {
public:
  explicit TFramesExtentBlock(double AMinX, double AMaxX) : FMinX(AMinX), FMaxX(AMaxX) {}

protected:
  // Y and Z are fixed, since the tests vary only the X range that the frames take their extent
  // from.
  TMaxMin CalculateBoundsBox() override {
    TMaxMin Box;
    Box.Add(FMinX, -1, 0);
    Box.Add(FMaxX, 1, 1);
    return Box;
  }

private:
  double FMinX, FMaxX;
};

class GeoFramesTest : public ::testing::Test {
protected:
  // Runs before each test, so the registration may be repeated within one process.
  void SetUp() override { RegisterCurveEntityClasses(); }

  TGeometryInterface Document;
};

std::string SavedBlock(TGeometry& AEntity) {
  std::ostringstream Out;
  AEntity.Save(Out);
  return Out.str();
}

TEST_F(GeoFramesTest, DocumentGetsOneFramesEntityOnDemand) {
  IFrameScheme* Scheme = Document.FrameScheme();
  ASSERT_NE(Scheme, nullptr);
  ASSERT_EQ(Document.Count(), 1);
  auto* Frames = dynamic_cast<TGeoFrames*>(Document.GetObject(0));
  ASSERT_NE(Frames, nullptr);
  EXPECT_EQ(Frames->GetName(), "Frames");
  EXPECT_EQ(Frames->Frames().AsString(), "0 1");
  EXPECT_EQ(Document.FrameScheme(), Scheme);
  EXPECT_EQ(TGeoFrames::DocumentFrames(Document), Frames);
  EXPECT_EQ(Document.Count(), 1);
  // In the default scheme "0 1" frames are 1 apart starting at 0, so frame 12 lies at X = 12.
  EXPECT_EQ(Document.Evaluate("#12"), 12);
}

TEST_F(GeoFramesTest, SecondFramesEntityIsPurged) {
  TGeoFrames* First = TGeoFrames::DocumentFrames(Document);
  // As a load adds it: inside an update, purged at its end.
  Document.BeginUpdate({});
  auto* Second = static_cast<TGeoFrames*>(Document.Add(std::make_unique<TGeoFrames>()));
  EXPECT_FALSE(First->RequiresPurge());
  EXPECT_TRUE(Second->RequiresPurge());
  // The update's end destroys the second entity, so its pointer is dead from here on. The first
  // one stays and its scheme remains the document's.
  Document.EndUpdate(false);
  ASSERT_EQ(Document.Count(), 1);
  EXPECT_EQ(Document.GetObject(0), First);
}

TEST_F(GeoFramesTest, BlockWrittenWithReverseAndColourAndReadBack) {
  TGeoFrames* Frames = TGeoFrames::DocumentFrames(Document);
  Frames->SetDefinition("-2.4 0.6 10 0.7");
  Frames->SetReversed(true);
  // The direction is kept apart from the definition text: Definition() omits it, while the saved
  // block appends REV.
  EXPECT_EQ(Frames->Definition(), "-2.4 0.6 10 0.7");
  EXPECT_TRUE(Frames->Reversed());
  EXPECT_EQ(SavedBlock(*Frames), "[TFrames]\r\n-2.4 0.6 10 0.7 REV\r\n\r\n");
  Frames->SetColor(0x0000FF);
  const std::string Block = SavedBlock(*Frames);
  // The loader reads its keys to the empty line, so the colour comes back.
  std::istringstream In(Block.substr(Block.find('\n') + 1) + "[TNext]\r\n");
  // The header line was cut off before loading, as Load expects. The [TNext] line added at the end
  // shows that Load stops right after the empty line and does not eat into the next block.
  TGeoFrames Loaded;
  Loaded.Load(In);
  EXPECT_EQ(Loaded.Frames().AsString(), "-2.4 0.6 10 0.7 REV");
  EXPECT_TRUE(Loaded.HasColor());
  EXPECT_EQ(Loaded.Color(), 0x0000FF);
  EXPECT_EQ(Loaded.GetName(), "Frames");
  std::string Next;
  std::getline(In, Next);
  EXPECT_EQ(Next, "[TNext]\r");
}

TEST_F(GeoFramesTest, WrongDefinitionIsShownAndChangesNothing) {
  TGeoFrames* Frames = TGeoFrames::DocumentFrames(Document);
  Frames->SetDefinition("0 0.6 10 0.7");
  // Has to exist before the loop so that it collects the messages the bad definitions produce.
  TConsoleLines Shown;
  // The three faults are a last frame without a spacing, a spacing that is not a number and a
  // spacing of zero. Each must leave the previous scheme untouched.
  for (const char* Text : {"0 1 10", "0 0.6 10 x", "0 0"}) {
    Frames->SetDefinition(Text);
    EXPECT_EQ(Frames->Frames().AsString(), "0 0.6 10 0.7") << Text;
  }
  // Headless, the message boxes are console lines.
  ASSERT_EQ(Shown.Lines.size(), 3u);
  EXPECT_NE(Shown.Lines[0].find("Error in frame Definition, Wrong number of Parameters"), std::string::npos);
}

// The direction read from a file is kept by a new definition, and a definition that says "REV"
// itself is taken as it stands.
TEST_F(GeoFramesTest, NewDefinitionKeepsTheLoadedDirection) {
  std::istringstream In("0 1 REV\r\n\r\n");
  TGeoFrames* Frames = TGeoFrames::DocumentFrames(Document);
  Frames->Load(In);
  // The text has no REV, so the direction loaded from the stream is carried over to the new
  // definition.
  Frames->SetDefinition("0 0.6 10 0.7");
  EXPECT_EQ(Frames->Frames().AsString(), "0 0.6 10 0.7 REV");
  Frames->SetDefinition("0 1 REV");
  EXPECT_EQ(Frames->Frames().AsString(), "0 1 REV");
  // The command accepts "rev" in lower case, and the scheme writes it back in capitals.
  Document.Command("Frames 0 2 rev");
  EXPECT_EQ(Frames->Frames().AsString(), "0 2 REV");
}

TEST_F(GeoFramesTest, FramesCommandSetsTheDefinition) {
  Document.Command("Frames 0 0.6 10 0.7");
  ASSERT_EQ(Document.Count(), 1);
  EXPECT_EQ(static_cast<TGeoFrames*>(Document.GetObject(0))->Frames().AsString(), "0 0.6 10 0.7");
  // Spacing is 0.6 up to frame 10 and 0.7 beyond it, so frame 12 lies at 10 * 0.6 + 2 * 0.7 = 7.4.
  EXPECT_NEAR(Document.Evaluate("#12"), 7.4, 1e-12);
}

TEST_F(GeoFramesTest, ExtentFollowsTheDocument) {
  TGeoFrames* Frames = TGeoFrames::DocumentFrames(Document);
  // The list's change message reaches the entity, which takes the document's extent.
  Document.Add(std::make_unique<TFramesExtentBlock>(0, 8));
  // A block from 0 to 8 leaves the range at -10 to 100. Only the longer block below, reaching 120,
  // replaces it with the document's own 0 to 120.
  EXPECT_EQ(Frames->Frames().MinX(), -10);
  EXPECT_EQ(Frames->Frames().MaxX(), 100);
  Document.Add(std::make_unique<TFramesExtentBlock>(0, 120));
  EXPECT_EQ(Frames->Frames().MinX(), 0);
  EXPECT_EQ(Frames->Frames().MaxX(), 120);
}

TEST_F(GeoFramesTest, TicksEveryFrameTwiceAsLongAtEveryTenth) {
  TGeoFrames Frames;
  testing::RecordingGraphics View;
  Frames.Draw(View);
  // The axis line, then two lines a frame for frames -10 .. 100.
  ASSERT_EQ(View.Count(testing::RecordingGraphics::kLine), 1 + 2 * 111);
  EXPECT_EQ(View.Items[0].Points[0].X, -10);
  EXPECT_EQ(View.Items[0].Points[1].X, 100);
  // Item 0 is the axis and each frame owns the next two items, so frame -10 starts at index 1 and
  // frame 7 at 1 + 2 * 17 = 35. The lower end of the frame's first line gives the tick depth.
  auto TickDepth = [&](int AFrame) { return View.Items[1 + 2 * (AFrame + 10)].Points[1].Z; };
  EXPECT_EQ(TickDepth(-10), -2);
  EXPECT_EQ(TickDepth(0), -2);
  EXPECT_EQ(TickDepth(7), -1);
  EXPECT_EQ(TickDepth(20), -2);
  // A surface that is no 3D view gets no numbers.
  EXPECT_EQ(View.Count(testing::RecordingGraphics::kText), 0);
}

TEST_F(GeoFramesTest, NumbersAtEveryTenthFrameThroughTheCamera) {
  TGeoFrames Frames;
  testing::FakeOpenGLView View;
  testing::LookFrom(View.Camera(), {45, -300, 0}, {45, 0, 0}, {0, 0, 1});
  // Maxima come first, then minima. The box covers frames -10 to 100 and reaches down to Z = -2,
  // the depth of the long ticks.
  View.SetSceneBox(TMaxMin{100, 1, 1, -10, -1, -2});
  // The camera is applied before drawing because the numbers are placed through it.
  View.Camera().Apply();
  Frames.Draw(View);
  std::vector<std::string> Texts;
  for (const auto& Item : View.Recorded.Items)
    if (Item.What == testing::RecordingGraphics::kText) Texts.push_back(Item.Text);
  EXPECT_EQ(Texts, (std::vector<std::string>{"-10", "0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}));
}

TEST_F(GeoFramesTest, LookingAlongXOffersNoSnap) {
  TGeoFrames* Frames = TGeoFrames::DocumentFrames(Document);
  testing::RecordingGraphics View;
  // The view ray runs along the axis the frames lie on, so a pick cannot tell one frame from
  // another. The point is exactly at frame 3, which shows that the direction and not the distance
  // prevents the snap.
  View.RayDirection = {1, 0, 0};
  TGeometrySnapInfo Along({30, 0}, {3, 0, 0}, Frames, View);
  Along.SetSnapOptions({stPoint});
  Frames->DoSnapInfo(Along);
  EXPECT_FALSE(Along.Snapped());
  View.RayDirection = {0, 0, -1};
  // Seen from above, the same entity does snap, although the point at 3.2 is a little off frame 3.
  TGeometrySnapInfo Across({32, 0}, {3.2, 0, 0}, Frames, View);
  Across.SetSnapOptions({stPoint});
  Frames->DoSnapInfo(Across);
  EXPECT_TRUE(Across.Snapped());
}

TEST_F(GeoFramesTest, MacroLineSetsTheDocumentScheme) {
  const std::string Name = ::testing::TempDir() + "frames_macro.cmd";
  {
    // The inner scope closes the stream, so the line is written out before the macro file is
    // loaded.
    std::ofstream F(Name);
    F << "FRAMES 0 0.6 10 0.7\n";
  }
  TMacroFile Macro;
  Macro.LoadFromFile(Name);
  // The macro line spells the command in capitals and must give the same 7.4 as the Frames command
  // does.
  Document.Macro(Macro);
  EXPECT_NEAR(Document.Evaluate("#12"), 7.4, 1e-12);
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

// The creation command selects the document's frames when it has them; otherwise the creator
// previews a scheme and adds nothing until asked.
TEST_F(GeoFramesTest, CreationCommandSelectsOrStartsTheCreator) {
  // The document has no frames yet, so this starts an interactive creator with the default "0 1".
  // The count of 0 shows that its preview is not an entity of the document.
  Document.Command("cmdCreateTGeoFrames");
  EXPECT_EQ(Document.Count(), 0);
  auto* Creator = dynamic_cast<TGeoFramesCreator*>(Document.OperationEditor());
  ASSERT_NE(Creator, nullptr);
  EXPECT_EQ(Creator->Definition(), "0 1");
  Creator->Cancel();
  EXPECT_EQ(Document.Count(), 0);
  TGeoFrames* Frames = TGeoFrames::DocumentFrames(Document);
  ASSERT_FALSE(Frames->Selected());
  // Now that frames exist, the same command selects them and adds nothing.
  Document.Command("cmdCreateTGeoFrames");
  EXPECT_EQ(Document.Count(), 1);
  EXPECT_TRUE(Frames->Selected());
}

} // namespace
} // namespace hulvane
