#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawings/StrokeFont.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using Strokes = std::vector<std::vector<std::pair<double, double>>>;

Strokes StrokesOf(const TPolylineList& AList) {
  Strokes Result;
  for (const auto& Line : AList) {
    Result.emplace_back();
    for (const TRPoint* P : *Line) Result.back().push_back({P->X, P->Y});
  }
  return Result;
}

// Where the pen stands after the text: the last point of an "l" (a stroke down to the baseline at x = 0) drawn
// right after it; its stroke ends at the pen.
std::pair<double, double> PenAfter(const std::string& AText) {
  const auto List = TextToPolylines(AText + "l", 0, 0, 1, 0);
  const TRPoint& P = *List->Last()->Last();
  return {P.X, P.Y};
}

TEST(StrokeFont, GlyphsGiveTheirStrokesAndAdvances) {
  struct Case {
    const char* Name;
    std::string Text;
    Strokes Expected;
    std::pair<double, double> Pen;
  };
  const Strokes Question{{{0, 5}, {1, 6}, {2, 6}, {3, 5}, {3, 4}, {2, 3}, {2, 2}}, {{2, 1}, {2, 0}}};
  const std::vector<Case> Cases{
      {"capital A", "A", {{{0, 0}, {0, 2}, {2, 6}, {4, 2}, {4, 0}}, {{0, 2}, {4, 2}}}, {6, 0}},
      {"full stop", ".", {{{0, 0}, {0, 1}}}, {2, 0}},
      {"W, a displacement list", "W", {{{0, 6}, {2, 0}, {3, 3}, {4, 0}, {6, 6}}}, {8, 0}},
      {"question mark", "?", Question, {5, 0}},
      {"carriage return has no glyph", "\r", Question, {5, 0}},
      {"currency sign has no glyph", "\xC2\xA4", Question, {5, 0}},
      {"code point above 255", "\xE2\x82\xAC", Question, {5, 0}},
      {"control code below 10", std::string(1, '\x01'), Question, {5, 0}},
      {"byte that is no UTF-8", "\xFF", Question, {5, 0}},
      {"space", " ", {}, {6, 0}},
      {"line feed goes down without return", "\n", {}, {0, -10}},
      {"code 128", "\xC2\x80", {}, {2, -10}},
      {"degree sign", "\xC2\xB0", {{{0, 5}, {1, 6}, {2, 5}, {1, 4}, {0, 5}}}, {4, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto List = TextToPolylines(C.Text, 0, 0, 1, 0);
    EXPECT_EQ(StrokesOf(*List), C.Expected);
    EXPECT_EQ(PenAfter(C.Text), C.Pen);
  }
}

TEST(StrokeFont, TextIsPlacedScaledAndTurned) {
  // A following character starts at the previous one's advance.
  auto List = TextToPolylines("A.", 0, 0, 1, 0);
  ASSERT_EQ(List->Count(), 3);
  EXPECT_EQ(StrokesOf(*List)[2], (std::vector<std::pair<double, double>>{{6, 0}, {6, 1}}));
  // A line feed keeps the column: the next glyph starts below the end of the previous one.
  List = TextToPolylines("A\nA", 0, 0, 1, 0);
  ASSERT_EQ(List->Count(), 4);
  EXPECT_EQ(StrokesOf(*List)[2].front(), (std::pair<double, double>{6, -10}));
  // Origin and size.
  List = TextToPolylines("A", 10, 20, 0.5, 0);
  EXPECT_EQ(StrokesOf(*List)[0].back(), (std::pair<double, double>{12, 20}));
  // Upwards: the right foot of "A" is at (0, 4).
  List = TextToPolylines("A", 0, 0, 1, Pi / 2);
  const TRPoint& Foot = *List->First()->Last();
  EXPECT_NEAR(Foot.X, 0, 1e-12);
  EXPECT_NEAR(Foot.Y, 4, 1e-12);
  for (const auto& Line : *List)
    for (const TRPoint* P : *Line) EXPECT_EQ(P->Z, 0);
  // An angle of 30 degrees turns every point about the origin of the text.
  const auto Flat = TextToPolylines("HW", 1, 2, 0.1, 0);
  const auto Turned = TextToPolylines("HW", 1, 2, 0.1, 30 * Deg);
  ASSERT_EQ(Flat->Count(), Turned->Count());
  for (int I = 0; I < Flat->Count(); ++I)
    for (int J = 0; J < Flat->GetPolyline(I)->Count(); ++J) {
      const TRPoint& F = *Flat->GetPolyline(I)->GetPoint(J);
      const TRPoint& T = *Turned->GetPolyline(I)->GetPoint(J);
      const double U = F.X - 1, V = F.Y - 2;
      EXPECT_NEAR(T.X, 1 + U * std::cos(30 * Deg) - V * std::sin(30 * Deg), 1e-6);
      EXPECT_NEAR(T.Y, 2 + U * std::sin(30 * Deg) + V * std::cos(30 * Deg), 1e-6);
    }
  EXPECT_EQ(TextToPolylines("", 0, 0, 1, 0)->Count(), 0);
}

TEST(StrokeFont, TextWidthsAndHeightsFollowTheMetrics) {
  struct Case {
    const char* Text;
    double Size, MinX, MaxX, MinY, MaxY;
  };
  // The right edge: the advances before the last glyph plus its own width ("1" starts at 1,
  // "i" advances 3 and "l" 2).
  const Case Cases[] = {
      {"HH", 1, 0, 10, 0, 6},     {"HH", 0.02, 0, 0.2, 0, 0.12}, {"1.2346", 1, 1, 30, 0, 6},
      {"gypq", 1, 0, 22, -2, 4}, {"Lines Plan", 0.1, 0, 5.1, 0, 0.6},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    const TMaxMin Box = TextToPolylines(C.Text, 0, 0, C.Size, 0)->MaxMin();
    EXPECT_NEAR(Box.MinX, C.MinX, 1e-9);
    EXPECT_NEAR(Box.MaxX, C.MaxX, 1e-6);
    EXPECT_NEAR(Box.MinY, C.MinY, 1e-9);
    EXPECT_NEAR(Box.MaxY, C.MaxY, 1e-6);
  }
}

TEST(StrokeFont, EveryGlyphKeepsTheFontMetrics) {
  for (int Code = 10; Code <= 255; ++Code) {
    SCOPED_TRACE(Code);
    const std::string& Definition = GlyphDefinition(Code);
    EXPECT_LE(Definition.size(), 255u);
    EXPECT_EQ(Definition.substr(Definition.size() - 2), ",0");
    const auto Character = BuildCharacter(Code, 1);
    if (Code != 10 && Code != 128) {
      EXPECT_EQ(Character->FOffsetY, 0) << "the baseline moves";
    }
    TMaxMin Box;
    for (int I = 0; I < Character->Count(); ++I)
      for (int J = 0; J < Character->GetSegment(I).Count(); ++J)
        Box.Add(Character->GetSegment(I).GetPoint(J).X, Character->GetSegment(I).GetPoint(J).Y, 0);
    if (Character->Count() == 0) continue;
    EXPECT_GE(Box.MinY, -2);
    EXPECT_LE(Box.MaxY, 9);
    EXPECT_GE(Box.MinX, -1);
    EXPECT_LE(Box.MaxX, Character->FOffsetX) << "strokes run into the next glyph";
  }
  // Capitals and digits stand 6 high on the baseline; descenders reach -2.
  for (const char C : std::string("ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789")) {
    SCOPED_TRACE(C);
    const TMaxMin Box = TextToPolylines(std::string(1, C), 0, 0, 1, 0)->MaxMin();
    EXPECT_EQ(Box.MinY, 0);
    EXPECT_EQ(Box.MaxY, 6);
  }
  for (const char C : std::string("gjpqy")) EXPECT_EQ(TextToPolylines(std::string(1, C), 0, 0, 1, 0)->MaxMin().MinY, -2);
  // The characters that a foreign font raises above the baseline stay on it here.
  for (const char* Text : {"\xC2\xAA", "\xC2\xBA", "\xC3\xA5"}) EXPECT_EQ(PenAfter(Text).second, 0) << Text;
}

TEST(StrokeFont, ShapeNumbersAreReadItemByItem) {
  struct Case {
    std::string Text;
    int Value;
    std::string Rest;
  };
  const Case Cases[] = {
      {"0ac,14", 172, "14"}, {"014", 20, ""},    {"020,1", 32, "1"}, {"-3,4", -3, "4"},
      {"14,8", 14, "8"},     {"0", 0, "0"},       {"7", 0, "7"},     {"00", 0, "00"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    std::string S = C.Text;
    EXPECT_EQ(ReadShapeNumber(S), C.Value);
    EXPECT_EQ(S, C.Rest);
  }
  for (const char* Bad : {"(2,3),0", "x,1", "0zz,1", ",1"}) {
    std::string S = Bad;
    EXPECT_THROW(ReadShapeNumber(S), Exception) << Bad;
  }
}

TEST(StrokeFont, DefinitionsAreInterpreted) {
  // Scaled displacements, plain pairs, the vertical-only command and ignored codes.
  const auto A = BuildCharacter('A', 2);
  ASSERT_EQ(A->Count(), 2);
  EXPECT_EQ(A->GetSegment(0).GetPoint(2).X, 4);
  EXPECT_EQ(A->GetSegment(0).GetPoint(2).Y, 12);
  EXPECT_EQ(A->FOffsetX, 12);
  const auto Plain = BuildCharacterFromDefinition("1,8,3,-1,2,8,1,1,0", 1);
  ASSERT_EQ(Plain->Count(), 1);
  EXPECT_EQ(Plain->GetSegment(0).Count(), 2);
  EXPECT_EQ(Plain->FOffsetX, 4);
  EXPECT_EQ(Plain->FOffsetY, 0);
  // "14,3" drops the 3 only; "3,5" is two ignored codes; a repeated pen-down starts nothing.
  const auto Skips = BuildCharacterFromDefinition("14,3,3,5,1,1,010,0", 1);
  ASSERT_EQ(Skips->Count(), 1);
  EXPECT_EQ(Skips->GetSegment(0).Count(), 2);
  // A code where a number is expected aborts the text.
  EXPECT_THROW(BuildCharacterFromDefinition("1,(2,3),0", 1), Exception);
  // A definition that ends inside a displacement list stops there.
  EXPECT_EQ(BuildCharacterFromDefinition("1,9,(1,1),(2,2)", 1)->GetSegment(0).Count(), 3);
  // The segment draws one strip at z = 0.
  testing::RecordingGraphics View;
  A->Draw(View);
  ASSERT_EQ(View.Count(testing::RecordingGraphics::kStrip), 2);
  EXPECT_EQ(View.Items[1].Points.size(), 2u);
  EXPECT_EQ(View.Items[1].Points[1].Z, 0);
  EXPECT_THROW(A->GetSegment(2), Exception);
  // The table's empty slots and the filled ones.
  EXPECT_EQ(CharacterTable().Count(), 256);
  EXPECT_EQ(CharacterTable().GetCharacter(9), nullptr);
  EXPECT_NE(CharacterTable().GetCharacter(10), nullptr);
  EXPECT_THROW(CharacterTable().GetCharacter(256), Exception);
}

} // namespace
} // namespace hulvane
