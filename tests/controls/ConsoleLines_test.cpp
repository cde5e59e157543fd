#include "controls/ConsoleLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hulvane {
namespace {

TEST(ConsoleLines, SplittingWrittenText) {
  const std::string longRest(300, 'x');
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {" "}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc", {"a\rb\nc"}}, // a lone CR or LF breaks nothing
      {"a\r\n", {"a"}},
      {"\r\n", {""}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      // The whole rest after a break is kept, however long.
      {"first\r\n" + longRest, {"first", longRest}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lines, SplitConsoleText(c.text)) << c.text;
}

TEST(ConsoleLines, DrawnTextIsCutTo4000Characters) {
  EXPECT_EQ(std::string(4000, 'a'), ConsoleLineText(std::string(5000, 'a')));
  EXPECT_EQ("short", ConsoleLineText("short"));
  // Characters, not bytes: 4001 two-byte letters keep 4000 whole ones.
  std::string umlauts;
  for (int i = 0; i < 4001; ++i) umlauts += "\xC3\xA4";
  EXPECT_EQ(8000u, ConsoleLineText(umlauts).size());
  EXPECT_EQ(0, ConsoleVisibleLineCount(100, 0));
  EXPECT_EQ(6, ConsoleVisibleLineCount(100, 16));
}

TEST(ConsoleLines, Keeps201NewestFirst) {
  TConsoleKeptLines lines;
  for (int i = 0; i < 250; ++i) lines.AddLine(std::to_string(i), 5);
  EXPECT_EQ(250, lines.NumLines());
  EXPECT_EQ("249", lines.Line(0));
  EXPECT_EQ("49", lines.Line(200));
  EXPECT_THROW(lines.Line(201), std::out_of_range);
  lines.Clear();
  EXPECT_EQ(0, lines.NumLines());
  EXPECT_TRUE(lines.NotScrolled());
  EXPECT_EQ("", lines.Line(200));
}

TEST(ConsoleLines, LinePositionsWhileFillingAndScrolling) {
  const int h = 16;
  TConsoleKeptLines lines;
  EXPECT_FALSE(lines.AddLine("a", 5));
  EXPECT_FALSE(lines.AddLine("b", 5));
  EXPECT_FALSE(lines.AddLine("c", 5));
  // Filling: the oldest at the top, the newest lowest.
  std::vector<TConsolePaintLine> drawn = lines.PaintLines(h, 5, 78);
  ASSERT_EQ(3u, drawn.size());
  EXPECT_EQ(2, drawn[0].Index);
  EXPECT_EQ(2, drawn[0].Y);
  EXPECT_EQ(0, drawn[2].Index);
  EXPECT_EQ(2 + 2 * h, drawn[2].Y);

  for (const char* t : {"d", "e"}) lines.AddLine(t, 5);
  EXPECT_TRUE(lines.AddLine("f", 5)); // the view was full
  drawn = lines.PaintLines(h, 5, 78);
  // Scrolling: the newest at the bottom, lines 0 to visible + 2.
  ASSERT_EQ(8u, drawn.size()); // indexes 0 to 7; the unwritten ones are empty
  EXPECT_EQ(0, drawn[0].Index);
  EXPECT_EQ(78 - h, drawn[0].Y);
  EXPECT_EQ(78 - 3 * h, drawn[2].Y);

  // After Clear the next line is at the top again.
  lines.Clear();
  lines.AddLine("g", 5);
  drawn = lines.PaintLines(h, 5, 78);
  ASSERT_EQ(1u, drawn.size());
  EXPECT_EQ(2, drawn[0].Y);
}

TEST(ConsoleLines, ATallViewDrawsOnlyTheKeptLines) {
  TConsoleKeptLines lines;
  for (int i = 0; i < 300; ++i) lines.AddLine(std::to_string(i), 1000);
  const std::vector<TConsolePaintLine> drawn = lines.PaintLines(10, 1000, 10000);
  ASSERT_EQ(201u, drawn.size());
  EXPECT_EQ(200, drawn.front().Index);
  EXPECT_EQ(0, drawn.back().Index);
  EXPECT_EQ(2 + 10 * 299, drawn.back().Y); // the newest where 300 lines would put it
}

} // namespace
} // namespace hulvane
