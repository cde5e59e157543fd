/*
 * Covers the line loader, the stage timer, the texts for input and output errors, and the screen
 * geometry helpers. The timing test replaces the clock with one it sets by hand, so the reported
 * durations are exact. The clock and errno are shared by the whole process, and the tests that
 * change them put them back. The geometry tests are plain calls with worked coordinates.
 */
#include "foundation/FileLoader.h"
#include "foundation/InOutError.h"
#include "foundation/ProcessTiming.h"
#include "foundation/ScreenGeometry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <ios>
#include <stdexcept>

using namespace hulvane;

TEST(FileLoader, CleansLinesAndCutsComments) {
  TFileLoader loader;
  loader.SetRemStr("//");
  loader.SetText("  abc // note\r\n\tplain  \r\n// only\r\n");
  // NextLine looks ahead without moving, so Readline returns the same line again. The blank before
  // the comment stays, which shows that trimming comes before the comment is cut.
  EXPECT_EQ(loader.NextLine(), "abc ");
  EXPECT_EQ(loader.Readline(), "abc ");
  EXPECT_EQ(loader.CurrentLine(), "abc ");
  EXPECT_EQ(loader.Readline(), "plain");
  // A line holding only a comment still counts as a line and reads as empty. Reading beyond the
  // end also gives an empty text and does not raise.
  EXPECT_EQ(loader.Readline(), "");
  EXPECT_TRUE(loader.eof());
  EXPECT_EQ(loader.Readline(), "");
  EXPECT_EQ(loader.NextLine(), "");
  EXPECT_THROW(loader.LoadFromFile("/nonexistent-folder/none.txt"), EInOutError);
}

TEST(FileLoader, FindStringWrapsAroundAndRestoresOnMiss) {
  TFileLoader loader;
  loader.SetText("alpha\nBeta\ngamma\ndelta");
  loader.Readline();
  loader.Readline();
  loader.Readline();  // the next line is 4
  EXPECT_TRUE(loader.FindString("BETA", false));
  EXPECT_EQ(loader.Line(), 3);
  // With true the case must match. A miss leaves the position where it was.
  EXPECT_FALSE(loader.FindString("BETA", true));
  EXPECT_EQ(loader.Line(), 3);
  EXPECT_TRUE(loader.FindString("delta", true));
  // The match is the last of four lines, so the position is one past the end.
  EXPECT_EQ(loader.Line(), 5);
  EXPECT_FALSE(loader.FindString("omega", false));
  EXPECT_EQ(loader.Line(), 5);
}

namespace {
// SetClock takes a plain function, which can capture nothing, so the time it reports is a global.
uint32_t gFakeNow = 0;
uint32_t FakeClock() { return gFakeNow; }
} // namespace

TEST(ProcessTiming, ReportsNestedStages) {
  // Set before the root is built, because the root takes its start time from this clock.
  TProcessTiming::SetClock(FakeClock);
  gFakeNow = 1000;
  {
    TProcessTiming root;
    EXPECT_EQ(root.ReportLines(), std::vector<std::string>{"Less than two stages recorded"});
    TProcessTiming* load = nullptr;
    gFakeNow = 1100;
    // The first call fills the null pointer, and the second adds a pass to the same stage: 100 ms
    // from 1000 to 1100, then 50 ms to 1150.
    root.RecordStage("Load", load);
    gFakeNow = 1150;
    root.RecordStage("Load", load);
    TProcessTiming* solve = nullptr;
    root.BeginStage("Solve", solve);
    gFakeNow = 1200;
    // Measured from the start of Solve at 1150, so Matrix takes 50 ms.
    solve->RecordStage("Matrix");
    gFakeNow = 1400;
    solve->EndStage();
    EXPECT_EQ(root.LastTime(), 1400u);
    EXPECT_EQ(load->Passes(), 2);
    EXPECT_EQ(load->AccumulatedTime(), 150u);
    // Percentages refer to the total of 400 ms: 150 is 37.5% and 250 is 62.5%. Matrix is also
    // contained in Solve, so the lines add up to more than 100%.
    EXPECT_EQ(root.ReportLines(), (std::vector<std::string>{
                                      "Process Results:",
                                      "  Load  : Passes: 2 Time: 150 ms (37.5%)",
                                      "  Solve  ->",
                                      "    Matrix: Passes: 1 Time: 50 ms (12.5%)",
                                      "  Solve : Passes: 1 Time: 250 ms (62.5%)",
                                      "Total Process Time: 400",
                                  }));
  }
  {
    // No time passes here; a total of 0 must give 0.0% and not a division by zero.
    gFakeNow = 5;
    TProcessTiming root;
    root.RecordStage("Only");
    EXPECT_EQ(root.ReportLines(), (std::vector<std::string>{"Process Results:", "  Only: Passes: 1 Time: 0 ms (0.0%)",
                                                            "Total Process Time: 0"}));
  }
  TProcessTiming::SetClock(nullptr);
}

TEST(ExceptionText, InputOutputCodesAndListErrors) {
  EXPECT_EQ(ErrorBoxText(EInOutError("I/O Result 103")), "The file is not open, blame the programmer.");
  EXPECT_EQ(ErrorBoxText(EInOutError("I/O Result 999")), "Unknown File I/O Error 999.");
  EXPECT_EQ(ErrorBoxText(EInOutError("Disk trouble")), "Disk trouble.");
  EXPECT_EQ(ErrorBoxText(std::ios_base::failure("I/O Result 2")), "Unable to find the file.");
  EXPECT_EQ(ErrorBoxText(EListError("index 5")), "An operation attempted to access an invalid TLIST entry.");
  // The message is cut to 256 characters before the full stop is added, and captions are cut to
  // 63.
  EXPECT_EQ(ErrorBoxText(std::runtime_error(std::string(300, 'x'))), std::string(256, 'x') + ".");
  EXPECT_EQ(ErrorBoxCaption(std::string(80, 't')), std::string(63, 't'));
  EXPECT_EQ(IOResultText(32), "Unable to open the file because of a sharing violation, \r\ncheck that the file is not open in some other software package");
}

TEST(ExceptionText, LastFileFailureAsInputOutputCode) {
  const int Saved = errno;
  errno = ENOENT;
  // A missing entry is reported as code 3 unless the caller passes another code for it, here 2.
  // The argument does not affect the other failure: EACCES gives 5 although 2 is passed.
  EXPECT_EQ(LastIOResultMessage(), "I/O Result 3");
  EXPECT_EQ(LastIOResultMessage(2), "I/O Result 2");
  errno = ENOSPC;
  EXPECT_EQ(LastIOResultMessage(), "I/O Result 101");
  errno = EACCES;
  EXPECT_EQ(LastIOResultMessage(2), "I/O Result 5");
  errno = Saved;
  // A folder that does not exist is a path not found for the error box.
  EXPECT_EQ(ErrorBoxText(EInOutError([] {
              std::ofstream F("/nonexistent-folder-of-the-tests/file.txt");
              return LastIOResultMessage();
            }())),
            "Unable to open the file, path to file not found.");
}

TEST(ScreenGeometry, PointsRectanglesAndSegments) {
  EXPECT_DOUBLE_EQ(ScreenPointDistance({0, 0}, {3, 4}), 5.0);
  EXPECT_EQ(AddPoints({1, 2}, {3, 4}), (TPoint{4, 6}));
  EXPECT_EQ(SubtractPoints({1, 2}, {3, 4}), (TPoint{-2, -2}));
  // Rectangles that share only an edge count as intersecting.
  EXPECT_TRUE(RectsIntersect({0, 0, 10, 10}, {10, 0, 20, 10}));
  EXPECT_FALSE(RectsIntersect({0, 0, 10, 10}, {11, 0, 20, 10}));
  EXPECT_DOUBLE_EQ(DistanceFromPointToSegment({5, 5}, {0, 0}, {10, 0}), 5.0);
  // The foot of the perpendicular falls outside the segment, so the distance to the nearer end
  // counts: 3 and 4 give 5. A segment of zero length is treated as a point.
  EXPECT_DOUBLE_EQ(DistanceFromPointToSegment({-3, 4}, {0, 0}, {10, 0}), 5.0);
  EXPECT_DOUBLE_EQ(DistanceFromPointToSegment({13, 4}, {0, 0}, {10, 0}), 5.0);
  EXPECT_DOUBLE_EQ(DistanceFromPointToSegment({3, 4}, {0, 0}, {0, 0}), 5.0);
  const TRect r{0, 0, 10, 10};
  EXPECT_TRUE(SegmentIntersectsRect({-5, 5}, {15, 5}, r));
  EXPECT_TRUE(SegmentIntersectsRect({5, 5}, {50, 50}, r));
  EXPECT_FALSE(SegmentIntersectsRect({-5, -5}, {-1, 20}, r));
  EXPECT_FALSE(SegmentIntersectsRect({20, -5}, {20, 20}, r));
  EXPECT_TRUE(SegmentIntersectsRect({5, -5}, {5, 20}, r));
  EXPECT_FALSE(SegmentIntersectsRect({-10, 5}, {-5, 25}, r));
  EXPECT_TRUE(PointInTriangle({2, 2}, {0, 0}, {10, 0}, {0, 10}));
  EXPECT_FALSE(PointInTriangle({8, 8}, {0, 0}, {10, 0}, {0, 10}));
  const TPoint star[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(PointInPolygon({5, 5}, star));
  // A point on the right edge counts as outside, and an empty polygon contains nothing.
  EXPECT_FALSE(PointInPolygon({10, 5}, star));
  EXPECT_FALSE(PointInPolygon({1, 1}, std::span<const TPoint>()));
}

TEST(ScreenGeometry, KeepsOnlyWindowsEntirelyOffTheDesktop) {
  const TRect desktop{0, 0, 1920, 1080};
  const TRect partly{1800, 1000, 2000, 1200};
  EXPECT_EQ(KeepRectOnDesktop(partly, desktop), partly);
  // The window keeps its size of 200 by 100 and moves to the nearest corner: 1920 - 200 = 1720 and
  // 1080 - 100 = 980.
  EXPECT_EQ(KeepRectOnDesktop({2000, 1200, 2200, 1300}, desktop), (TRect{1720, 980, 1920, 1080}));
  EXPECT_EQ(KeepRectOnDesktop({-500, -400, -300, -300}, desktop), (TRect{0, 0, 200, 100}));
}
