/*
 * Drives the linear dimension, the angular dimension and the leader through measuring, picking,
 * editing, drawing, saving and loading. An entity is first given its definition points and
 * updated; its texts, pick points and drawn items are then read back. The layout functions are
 * also called without an entity, on a recording view that turns world units into pixels by a
 * scale, so sizes fixed in pixels can be checked at several zooms. Tests of documents and creators
 * share the fixture's Doc, and the import of the old block also listens to the global console.
 */
#include "entities/curves/GeoAnnotations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/CurveFixtures.h"
#include "entities/curves/GeoCircle.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryClasses.h"
#include "support/FakeOpenGLView.h"
#include "support/RecordingGraphics.h"
#include "view3d/GLRoutines.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Sends console output to Lines while the object lives and puts the earlier procedure back at its
// end. The installed lambda holds this, so captures must nest: the last one made has to be
// destroyed first, or the console is left calling into a dead object.
class AnnotationConsoleCapture {
public:
  AnnotationConsoleCapture() {
    // Read before the replacement below; in the other order the destructor would reinstall the
    // lambda of the object that is going away.
    FSaved = GlobalConsole->WritelnProc();
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  ~AnnotationConsoleCapture() { GlobalConsole->SetWritelnProc(FSaved); }
  std::vector<std::string> Lines;

private:
  TConsoleProcedure FSaved;
};

// The number as the user's locale writes it.
std::string LocalNumber(const std::string& AText) {
  // Works on a copy and swaps the point for the user's separator, so expected texts can be written
  // with a point and still match under a locale that uses a comma.
  std::string Text = AText;
  for (char& C : Text)
    if (C == '.') C = UserDecimalSeparator();
  return Text;
}

// Fills the definition points in list order from index 0, so the list may not be longer than the
// number of points the entity has. The update follows once they are in place, so that what is
// derived from them sees the complete set.
void PlaceAnnotation(TGeoAnnotation& A, std::initializer_list<TMVector> Points) {
  int I = 0;
  for (const TMVector& P : Points) A.GetDefinitionPoint(I++)->XYZ(P.X, P.Y, P.Z);
  A.Update(true);
}

template <class TEntity>
std::string SavedAnnotation(TEntity& A) {
  std::ostringstream Out;
  A.Save(Out);
  return Out.str();
}

class Annotations : public ::testing::Test, public CurveDocument {};

TEST_F(Annotations, LinearDimensionMeasuresItsEnds) {
  TGeoLinearDimension Dimension;
  PlaceAnnotation(Dimension, {{0, 0, 0}, {3, 4, 0}});
  EXPECT_EQ(Dimension.Text(), LocalNumber("5.000"));
  const TLinearDimensionMeasures M = Dimension.Measures();
  // The order is XYZ, X, Y, Z, XY, YZ, XZ. For the difference (3, 4, 0) the full length is sqrt(9
  // + 16) = 5, XY is the same 5, YZ is sqrt(16 + 0) = 4 and XZ is sqrt(9 + 0) = 3.
  const double Expected[7] = {5, 3, 4, 0, 5, 4, 3};
  const double Got[7] = {M.XYZ, M.X, M.Y, M.Z, M.XY, M.YZ, M.XZ};
  for (int I = 0; I < 7; ++I) EXPECT_DOUBLE_EQ(Got[I], Expected[I]) << I;
  // Picked along the whole line, not only at its ends.
  ASSERT_EQ(Dimension.GetNumPoints(), 101);
  // 101 points make 100 equal steps, so point 50 is the middle of the line: 3 * 50 / 100 = 1.5.
  EXPECT_NEAR(Dimension.GetPointObject(50)->X, 1.5, 1e-12);
  RecordingGraphics View;
  EXPECT_LT(Dimension.SelectByPoint(View.WorldToScreen(1.5, 2, 0), View), 1);

  // Saved numbers have a decimal point and three decimals whatever the locale, unlike Text(). The
  // empty line closes the block, and no Name key appears because no name was set.
  EXPECT_EQ(SavedAnnotation(Dimension),
            "[TLinearDimension]\r\n     0.000      0.000      0.000\r\n     3.000      4.000      0.000\r\n\r\n");
  // Ends 20 pixels apart get arrowheads of 0.4 of that.
  EXPECT_DOUBLE_EQ(FilledDimensionLineShape({0, 0}, {20, 0}, TGeoLinearDimension::ArrowSize).Size, 8);
}

TEST_F(Annotations, BlocksReadTheirPointsAndKeys) {
  TGeoAngularDimension Angle;
  // The input starts at the first point because Load is called with the header line already
  // consumed. Uneven blanks between the numbers are accepted, and the keys follow after the three
  // points.
  std::istringstream In("  1.5 2 3\n4 5 6\n   7.000      8.000 9\nName=Bevel\nVisible=vmHide\n\n[TArc]\n");
  Angle.Load(In);
  EXPECT_EQ(Angle.GetName(), "Bevel");
  EXPECT_EQ(Angle.Visible(), vmHide);
  EXPECT_DOUBLE_EQ(Angle.Origin()->X, 1.5);
  EXPECT_DOUBLE_EQ(Angle.End2()->Z, 9);
  // Load has to stop right behind the empty line. If it read further, the next block's header
  // would be lost to whoever continues with the stream.
  std::string Rest;
  std::getline(In, Rest);
  EXPECT_EQ(Rest, "[TArc]");

  struct Case {
    const char* Text;
    const char* Message;
  };
  // The first block has a word in place of a coordinate, which the message must quote. The second
  // has a point with two coordinates, which the message names by its number counted from 1.
  const Case Bad[] = {{"1 2 x\n4 5 6\n", "x"}, {"1 2 3\n4 5\n", "Point 2"}};
  for (const Case& C : Bad) {
    TGeoLinearDimension Dimension;
    std::istringstream Broken(C.Text);
    try {
      Dimension.Load(Broken);
      ADD_FAILURE() << C.Text;
    } catch (const Exception& E) {
      EXPECT_NE(std::string(E.what()).find(C.Message), std::string::npos) << E.what();
    }
  }
}

TEST_F(Annotations, OldDimensionBlockLoadsAsALinearDimension) {
  // Stays in place to the end of the test, because the loader in the last part writes a message
  // while it is being destroyed.
  AnnotationConsoleCapture Console;
  std::istringstream In("[TDimension]\r\n0 0 0\r\n3 4 0\r\nName=Beam\r\n\r\n");
  Doc.ReadDataFromFile(In);
  ASSERT_EQ(Console.Lines.size(), 2u);
  EXPECT_EQ(Console.Lines[0], "Old Format Linear Dimension Loaded");
  EXPECT_EQ(Console.Lines[1], "Old Format Linear Dimension Sucessfully imported");
  TGeoLinearDimension* Dimension = nullptr;
  // Searches by type instead of by index, so the check does not depend on where in the document
  // the import puts the dimension.
  for (int I = 0; I < Doc.Count(); ++I)
    if (auto* D = dynamic_cast<TGeoLinearDimension*>(Doc.GetObject(I))) Dimension = D;
  ASSERT_NE(Dimension, nullptr);
  EXPECT_EQ(Dimension->GetName(), "Beam");
  std::ostringstream Out;
  Doc.WriteDataToFile(Out);
  // Comparing the complete output shows two things at once: the block comes back under the new
  // header, and the loader leaves nothing of its own in the file.
  EXPECT_EQ(Out.str(),
            "[TLinearDimension]\r\n     0.000      0.000      0.000\r\n     3.000      4.000      0.000\r\nName=Beam\r\n\r\n");

  // A block that cannot be read loses the dimension and says so.
  TGeometryInterface Other;
  std::istringstream Broken("[TDimension]\r\n0 0 zero\r\n3 4 0\r\n\r\n");
  try {
    Other.ReadDataFromFile(Broken);
    ADD_FAILURE() << "a broken block loaded";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Old style Linear Dimension not imported properly");
  }
  // A loader never handed to a list reports it from its end, without raising.
  Console.Lines.clear();
  {
    // The braces end the loader's life before the captured lines are counted; its second message
    // does not exist until then.
    TGeoOldDimensionLoader Loader;
    std::istringstream Block("0 0 0\n1 0 0\n\n");
    Loader.Load(Block);
    // The block itself was read properly. What is absent is the hand-over of the dimension to a
    // list, and that is what the final message reports.
    ASSERT_NE(Loader.Dimension(), nullptr);
  }
  ASSERT_EQ(Console.Lines.size(), 2u);
  EXPECT_EQ(Console.Lines[1], "Old style Linear Dimension not imported properly");
}

TEST_F(Annotations, AngleTextAndArcOfFortyPixels) {
  RecordingGraphics View;
  // The vertex comes first, then the two ends. The legs along X and Y enclose 90 degrees.
  const TAngleDimensionLayout Right = AngleDimensionLayout({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, View);
  EXPECT_EQ(Right.Text, LocalNumber("90.00") + "\u00B0");
  ASSERT_TRUE(Right.HasArc);
  // The radius is in world units. Times the scale of 10 pixels a unit it gives 40 pixels, so it is
  // about 4 units here.
  EXPECT_NEAR(Right.Arc.Radius * View.Scale, 40, 1);
  // At 250 pixels a unit the same 40 pixels are 40 / 250 = 0.16 units, so the arc keeps its size
  // on the screen while its world radius shrinks.
  View.Scale = 250;
  const TAngleDimensionLayout Zoomed = AngleDimensionLayout({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, View);
  EXPECT_NEAR(Zoomed.Arc.Radius * View.Scale, 40, 1);

  // Both ends on one ray: no angle, a zero-length arc, both leg extensions on one line.
  View.Scale = 10;
  const TAngleDimensionLayout Flat = AngleDimensionLayout({0, 0, 0}, {1, 0, 0}, {3, 0, 0}, View);
  EXPECT_EQ(Flat.Text, LocalNumber("0.00") + "\u00B0");
  RecordingGraphics Drawn;
  DrawAngleDimension({0, 0, 0}, {1, 0, 0}, {3, 0, 0}, Drawn);
  ASSERT_EQ(Drawn.Count(RecordingGraphics::kLine), 4);
  // At scale 10 the legs are 10 and 30 pixels long, both short of the 40 pixel arc. Items 2 and 3
  // are read as their extensions, which must end at the same X although the legs differ in length.
  EXPECT_NEAR(Drawn.Items[2].Points[1].X, Drawn.Items[3].Points[1].X, 1e-9);
}

TEST_F(Annotations, ALegOnTheVertexPixelTakesTheOtherLegsRadius) {
  RecordingGraphics View; // seen along -Z: a leg along Z projects onto the vertex
  // The first leg has no length on the screen, so it gives no ratio of units to pixels. The second
  // shows 2 units as 20 pixels, hence 40 pixels are 4 units. The angle is still measured in space
  // and remains 90 degrees.
  const TAngleDimensionLayout One = AngleDimensionLayout({0, 0, 0}, {0, 0, 5}, {2, 0, 0}, View);
  ASSERT_TRUE(One.HasArc);
  EXPECT_NEAR(One.Arc.Radius, 4, 1e-9);
  EXPECT_EQ(One.Text, LocalNumber("90.00") + "\u00B0");
  // With both legs along the line of sight neither can supply a radius, so the layout reports that
  // there is no arc.
  const TAngleDimensionLayout Both = AngleDimensionLayout({0, 0, 0}, {0, 0, 5}, {0, 0, -2}, View);
  EXPECT_FALSE(Both.HasArc);
  // An end on the vertex itself.
  const TAngleDimensionLayout Degenerate = AngleDimensionLayout({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, View);
  EXPECT_FALSE(Degenerate.HasArc);
  RecordingGraphics Drawn;
  DrawAngleDimension({0, 0, 0}, {0, 0, 5}, {0, 0, -2}, Drawn);
  // Without an arc no strip is recorded, and two lines remain against the four of the flat angle
  // above.
  EXPECT_EQ(Drawn.Count(RecordingGraphics::kStrip), 0);
  EXPECT_EQ(Drawn.Count(RecordingGraphics::kLine), 2);
}

TEST_F(Annotations, LeaderTextFollowsItsPoint) {
  TGeoLeader Leader;
  PlaceAnnotation(Leader, {{1, 2, 3}, {4, 2, 3}});
  ASSERT_EQ(Leader.CompiledText().size(), 1u);
  // A new leader carries one line of default text, filled in from its first point and not from its
  // second.
  EXPECT_EQ(Leader.CompiledText()[0], "Some Text at (" + LocalNumber("1.000") + ", " + LocalNumber("2.000") + ", " +
                                          LocalNumber("3.000") + ")");
  // A drag of the tip shows the new coordinates at once.
  Leader.StartPoint()->Selected = true;
  RecordingGraphics View;
  Leader.BeginEdit({}, {1, 2, 3}, {}, {}, View);
  // The new position (2, 2, 3) is the start (1, 2, 3) plus the offset (1, 0, 0). The text is read
  // before EndEdit, so it must have been rebuilt during the drag.
  Leader.DoEdit({}, {2, 2, 3}, {1, 0, 0}, {}, View);
  // "Some Text at (" has 14 characters and the number 5, so the first 19 cover just the X
  // coordinate.
  EXPECT_EQ(Leader.CompiledText()[0].substr(0, 19), "Some Text at (" + LocalNumber("2.000"));
  Leader.EndEdit({}, {}, {}, {}, View);

  struct Case {
    const char* Typed;
    std::string Shown;
  };
  // Either case of the letter gives the number with three decimals. A percent sign without a known
  // letter stays as typed, and a doubled one is not shortened.
  const Case Cases[] = {{"%z%Z", LocalNumber("3.0003.000")},
                        {"x=%X y=%y", "x=" + LocalNumber("1.500") + " y=" + LocalNumber("-2.000")},
                        {"100%% %w", "100%% %w"}};
  for (const Case& C : Cases) {
    std::string Text = C.Typed;
    ExpandPointPlaceholders({1.5, -2, 3}, Text);
    EXPECT_EQ(Text, C.Shown) << C.Typed;
  }
}

TEST_F(Annotations, LeaderTextPlacementAroundTheAnchor) {
  RecordingGraphics View; // 8 pixels a character, 16 high
  const std::vector<std::string> One{"Deck"};
  const std::vector<std::string> Three{"A", "Longer", "Mid"};
  // The anchor to the right of the tip: the text starts 5 pixels right of it.
  const auto Right = LeaderTextLayout({100, 50}, {40, 60}, One, View);
  ASSERT_EQ(Right.size(), 1u);
  EXPECT_DOUBLE_EQ(Right[0].DX, 5);
  EXPECT_DOUBLE_EQ(Right[0].DY, 0);
  // To the left: one line ends 5 pixels before the anchor, several end at it.
  const auto Left = LeaderTextLayout({40, 50}, {100, 60}, One, View);
  EXPECT_DOUBLE_EQ(Left[0].DX + View.TextWidth("Deck"), -5);
  // "Longer" is the widest line at 6 * 8 = 48 pixels, so its offset is -48. The single "Deck"
  // above, 32 pixels wide, starts at -37.
  const auto LeftMany = LeaderTextLayout({40, 50}, {100, 60}, Three, View);
  ASSERT_EQ(LeftMany.size(), 3u);
  EXPECT_DOUBLE_EQ(LeftMany[1].DX + View.TextWidth("Longer"), 0);
  // Above the tip: the first line TotalH up, the lines 1.25 maxH apart.
  const auto Above = LeaderTextLayout({50, 10}, {52, 100}, Three, View);
  // 3 * 16 + 2 + 16 / 4 = 54. With 20 pixels between the lines their offsets are 54, 34 and 14.
  const double MaxH = 16, TotalH = 3 * MaxH + 2 + MaxH / 4;
  EXPECT_DOUBLE_EQ(Above[0].DY, TotalH);
  EXPECT_DOUBLE_EQ(Above[0].DY - Above[1].DY, 1.25 * MaxH);
  EXPECT_DOUBLE_EQ(Above[1].DY - Above[2].DY, 1.25 * MaxH);
  // Half the width of "Longer", 48 / 2 = 24, although the first line is "A". The block is thus
  // centred as a whole by its widest line.
  EXPECT_DOUBLE_EQ(Above[0].DX, -3 * 8);
  // An exact diagonal has no side for several lines; one line still goes above or below.
  EXPECT_TRUE(LeaderTextLayout({10, 10}, {20, 20}, Three, View).empty());
  EXPECT_EQ(LeaderTextLayout({10, 10}, {20, 20}, One, View).size(), 1u);
}

TEST_F(Annotations, LeaderBlockKeepsItsLinesAndRefusesBadCounts) {
  TGeoLeader Leader;
  PlaceAnnotation(Leader, {{1, 2, 3}, {4, 5, 6}});
  // The empty middle line is the hard case, since an empty line otherwise ends a block; the saved
  // Count tells the reader that it belongs to the text. The placeholder must be saved as typed,
  // not as a number.
  Leader.SetText({"Frame %X", "", "end"});
  const std::string Saved = SavedAnnotation(Leader);
  EXPECT_EQ(Saved,
            "[TLeaderText]\r\n     1.000      2.000      3.000\r\n     4.000      5.000      6.000\r\nCount=3\r\n"
            "Frame %X\r\n\r\nend\r\n\r\n");
  TGeoLeader Loaded;
  // Cuts off the header line, because Load expects to begin with the points.
  std::istringstream In(Saved.substr(Saved.find('\n') + 1));
  Loaded.Load(In);
  EXPECT_EQ(Loaded.Text(), (std::vector<std::string>{"Frame %X", "", "end"}));
  // A copy (as undo and the copy command make it) has the points and the typed text.
  const std::unique_ptr<TGeometry> Copy = Leader.Copy();
  auto* Copied = dynamic_cast<TGeoLeader*>(Copy.get());
  ASSERT_NE(Copied, nullptr);
  EXPECT_EQ(Copied->Text(), Leader.Text());
  EXPECT_DOUBLE_EQ(Copied->EndPoint()->Z, 6);

  // No text: an arrow only.
  TGeoLeader Bare;
  // With a count of 0 the line after it is read as a key again, so Name reaches the name and not
  // the text.
  std::istringstream Empty("0 0 0\n1 1 0\nCount=0\nName=Tip\n\n");
  Bare.Load(Empty);
  EXPECT_TRUE(Bare.Text().empty());
  EXPECT_EQ(Bare.GetName(), "Tip");
  FakeOpenGLView View;
  Bare.Update(true);
  Bare.Draw(View);
  EXPECT_GE(View.Recorded.Count(RecordingGraphics::kLine), 1);

  struct Case {
    const char* Block;
    const char* Message;
  };
  // A negative count, a count larger than the lines that remain (4 announced, 2 present) and a
  // count that is no number. The messages quote the offending line or value.
  const Case Bad[] = {{"0 0 0\n1 1 0\nCount=-1\nName=A\n\n", "Invalid line count in line \"Count=-1\""},
                      {"0 0 0\n1 1 0\nCount=4\nOne\nTwo\n", "4 text lines announced in line \"Count=4\""},
                      {"0 0 0\n1 1 0\nCount=many\n\n", "'many' is not a valid integer value"}};
  for (const Case& C : Bad) {
    TGeoLeader Broken;
    std::istringstream Text(C.Block);
    try {
      Broken.Load(Text);
      ADD_FAILURE() << C.Block;
    } catch (const Exception& E) {
      EXPECT_NE(std::string(E.what()).find(C.Message), std::string::npos) << E.what();
    }
  }
  // In a document the blocks after a count past the end are not taken as text.
  std::istringstream Document("[TLeaderText]\r\n0 0 0\r\n1 1 0\r\nCount=9\r\nA\r\n\r\n[TLinearDimension]\r\n0 0 0\r\n1 0 0\r\n\r\n");
  EXPECT_THROW(Doc.ReadDataFromFile(Document), Exception);
}

TEST_F(Annotations, TextIsDrawnWithCullingOffAndTheStateRestored) {
  TGeoLeader Leader;
  PlaceAnnotation(Leader, {{0, 0, 0}, {4, 1, 0}});
  FakeOpenGLView View;
  Leader.Draw(View);
  // The enable state is pushed before culling goes off and popped after drawing. In the reverse
  // order the pop would bring back the disabled state; without switching culling off, text facing
  // away from the viewer could vanish.
  const std::vector<std::string> Expected{"PushEnable", "Cull off", "PopEnable"};
  EXPECT_EQ(View.DrawState, Expected);
}

TEST_F(Annotations, TransformationsMoveTheDefinitionPoints) {
  TGeoAngularDimension Angle;
  PlaceAnnotation(Angle, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // The matrix is given row by row with the shift in the last column, so the 1 at the end of the
  // third row moves points by 1 along Z.
  TMMatrix Shift{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1};
  Angle.Transform(Shift);
  EXPECT_DOUBLE_EQ(Angle.End2()->Z, 1);
  Angle.Transform([](const TMVector& P) { return TMVector{2 * P.X, P.Y, P.Z}; });
  EXPECT_DOUBLE_EQ(Angle.End1()->X, 2);
  TGeoLeader Leader;
  PlaceAnnotation(Leader, {{1, 0, 0}, {2, 0, 0}});
  Leader.Transform([](const TMVector& P) { return TMVector{P.X, P.Y + 3, P.Z}; });
  EXPECT_DOUBLE_EQ(Leader.StartPoint()->Y, 3);
  EXPECT_DOUBLE_EQ(Leader.EndPoint()->Y, 3);
  // Picking follows after the update: two legs of 101 points.
  Angle.Update(true);
  EXPECT_EQ(Angle.GetNumPoints(), 202);
}

TEST_F(Annotations, CreatorsMakeTheAnnotationsFromTheClicks) {
  // The clicked points are not public, so a derived creator adds them directly and no mouse event
  // is needed. The inherited constructors let CreateOperation build it like its base.
  struct ClickingLeaderCreator : TGeoLeaderCreator {
    using TGeoLeaderCreator::TGeoLeaderCreator;
    void Click(const TMVector& P) { FClickedPoints->Add(P); }
  };
  auto* Creator = CreateOperation<ClickingLeaderCreator>(&Doc);
  EXPECT_EQ(Creator->ClickStyle(), csSecondClick);
  Creator->Click({1, 2, 3});
  Creator->Click({5, 5, 5});
  TGeoDraggableCreateStatus Status = csFailedFinish;
  Creator->PerformAction({}, Status);
  Creator->ResetOperation(dfrFinish);
  ASSERT_EQ(Doc.Count(), 1);
  auto* Leader = dynamic_cast<TGeoLeader*>(Doc.GetObject(0));
  ASSERT_NE(Leader, nullptr);
  // The first click becomes the start point and the second the end point, so the Z of one and the
  // X of the other are enough to tell them apart.
  EXPECT_DOUBLE_EQ(Leader->StartPoint()->Z, 3);
  EXPECT_DOUBLE_EQ(Leader->EndPoint()->X, 5);

  struct ClickingAngleCreator : TGeoAngularDimensionCreator {
    using TGeoAngularDimensionCreator::TGeoAngularDimensionCreator;
    void Click(const TMVector& P) { FClickedPoints->Add(P); }
  };
  // Runs in the same document after the leader, which is why the dimension is looked up at index
  // 1.
  auto* Angles = CreateOperation<ClickingAngleCreator>(&Doc);
  EXPECT_EQ(Angles->ClickStyle(), csThirdClick);
  for (const TMVector& P : {TMVector{0, 0, 0}, TMVector{1, 0, 0}, TMVector{0, 1, 0}}) Angles->Click(P);
  Angles->PerformAction({}, Status);
  Angles->ResetOperation(dfrFinish);
  ASSERT_EQ(Doc.Count(), 2);
  EXPECT_NE(dynamic_cast<TGeoAngularDimension*>(Doc.GetObject(1)), nullptr);
}

TEST_F(Annotations, CreationCommandsStartTheirCreators) {
  struct Case {
    const char* Command;
    const TClassDescriptor& Creator;
  };
  const Case Cases[] = {{"cmdCreateTGeoLinearDimension", TGeoLinearDimensionCreator::ClassInfo},
                        {"cmdCreateTGeoAngularDimension", TGeoAngularDimensionCreator::ClassInfo},
                        {"cmdCreateTGeoLeader", TGeoLeaderCreator::ClassInfo},
                        {"cmdCreateCircleCentreRadius", TGeoCircleCentreRadiusCreator::ClassInfo},
                        {"cmdCreateCircleThrough3Points", TGeoCircle3PointsCreator::ClassInfo},
                        {"cmdCreateTGeoArc", TGeoArcCreator::ClassInfo}};
  for (const Case& C : Cases) {
    Doc.Command(C.Command);
    TGeometryFrameObject* Editor = Doc.OperationEditor();
    ASSERT_NE(Editor, nullptr) << C.Command;
    EXPECT_TRUE(Editor->InheritsFrom(C.Creator)) << C.Command;
    // Finishes the operation without a click and then frees the editor, so the next command starts
    // with none open.
    static_cast<TGeoDraggableCreator*>(Editor)->ResetOperation(dfrFinish);
    Doc.FreeEditors();
  }
  EXPECT_EQ(Doc.Count(), 0);
}

} // namespace
