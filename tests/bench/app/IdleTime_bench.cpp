// What the program costs while nothing happens: the main window with a document of 50,000
// polylines and one with an empty document, each active in turn, their process time over some
// seconds of the event loop against the wall time (the share of one core). The actions' rules
// are evaluated again only when something they read changes; the cost of one evaluation at
// 50,000 entities is printed as what polling them at every idle tick would cost. Limits: below
// half a per cent of a core idle, whatever the document's size; checked in optimised builds.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

#include <time.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/ui/MainActions.h"
#include "app/ui/MainForm.h"
#include "app/ui/Viewform.h"
#include "app/ui/ShellJourney.h"
#include "bench/Growth.h"
#include "bench/Interleaved.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

[[maybe_unused]] ::testing::Environment* const Env =
    ::testing::AddGlobalTestEnvironment(new testing::GlApplicationEnvironment);

constexpr int Entities = 50000;
constexpr double IdleLimit = 0.005; // of one core

double ProcessSeconds() {
  timespec T{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return T.tv_sec + T.tv_nsec * 1e-9;
}

double WallSeconds() {
  timespec T{};
  clock_gettime(CLOCK_MONOTONIC, &T);
  return T.tv_sec + T.tv_nsec * 1e-9;
}

// A .geo of N two-point polylines named after their numbers.
void WritePolylines(const std::string& APath, int N) {
  std::ofstream F(APath, std::ios::binary);
  char Line[160];
  for (int I = 0; I < N; ++I) {
    std::snprintf(Line, sizeof Line,
                  "[TPolyline]\r\nNumPoints=2\r\n%11.6f %11.6f %11.6f\r\n%11.6f %11.6f %11.6f\r\nName=P%d\r\n\r\n",
                  I * 0.01, 0.0, 0.0, I * 0.01, 1.0, 0.5, I + 1);
    F << Line;
  }
}

// The share of a core the process used while the event loop ran for ASeconds.
double IdleShare(double ASeconds) {
  // The program's own event loop, which sleeps until something is due (QTest::qWait would wake
  // every few milliseconds by itself).
  QEventLoop Loop;
  QTimer::singleShot(static_cast<int>(ASeconds * 1000), &Loop, &QEventLoop::quit);
  const double Cpu0 = ProcessSeconds(), Wall0 = WallSeconds();
  Loop.exec();
  return (ProcessSeconds() - Cpu0) / (WallSeconds() - Wall0);
}

TEST(IdleTime, TheMainWindowIdlesAtAFractionOfACoreWhateverTheDocumentsSize) {
  if (!testing::OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  testing::TShellJourney Journey("hulvane_idle_bench");
  const std::string File = (Journey.Folder / "polylines.geo").string();
  WritePolylines(File, Entities);

  TMainForm Main;
  Main.resize(1100, 800);
  Main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));
  TViewform* Large = Main.Load(File);
  ASSERT_NE(Large, nullptr);
  ASSERT_EQ(Large->Document().Count(), Entities);
  TViewform* Empty = Main.New();
  ASSERT_NE(Empty, nullptr);
  ASSERT_NE(Empty, Large);
  auto* Area = Main.findChild<QMdiArea*>();
  ASSERT_NE(Area, nullptr);
  auto Activate = [Area](TViewform* AForm) {
    for (QMdiSubWindow* Sub : Area->subWindowList())
      if (Sub->widget() == AForm) Area->setActiveSubWindow(Sub);
  };
  TMainActions& Actions = *Main.Actions();

  // What one evaluation of the rules costs at 50,000 entities, as the idle tick once paid it.
  Activate(Large);
  QTest::qWait(600);
  ASSERT_EQ(Main.EditWindow(), Large);
  const int Repeat = bench::RepetitionsFor([&Actions] { Actions.UpdateActions(); }, 0.01);
  std::vector<double> Evaluation;
  for (int S = 0; S < 7; ++S)
    Evaluation.push_back(bench::Seconds([&] {
                           for (int I = 0; I < Repeat; ++I) Actions.UpdateActions();
                         }) / Repeat);
  const double PerEvaluation = bench::Median(Evaluation);

  // Idle, the two windows active in turn.
  std::vector<double> LargeShare, EmptyShare;
  int Evaluations = 0;
  for (int S = 0; S < 5; ++S) {
    for (TViewform* Form : {Large, Empty}) {
      Activate(Form);
      QTest::qWait(700); // the activation is a change: its evaluation and repaint settle first
      const int Before = Actions.IdleEvaluations();
      (Form == Large ? LargeShare : EmptyShare).push_back(IdleShare(1.5));
      Evaluations += Actions.IdleEvaluations() - Before;
    }
  }
  const double LargeIdle = bench::Median(LargeShare), EmptyIdle = bench::Median(EmptyShare);

  // A change is still followed at the next tick: everything selected enables deleting.
  Activate(Large);
  QTest::qWait(700);
  const int BeforeSelect = Actions.IdleEvaluations();
  Large->Document().SelectAll();
  // Selecting 50,000 entities repaints the view and the Entities window first: a few seconds.
  const bool Followed = QTest::qWaitFor(
      [&] { return Actions.IdleEvaluations() > BeforeSelect && Actions.Action("DeleteAction")->isEnabled(); }, 60000);

  std::printf("idle share of one core: %d entities %.3f %%, empty document %.3f %% (limit %.1f %% each); "
              "rule evaluations while idle: %d\n",
              Entities, 100 * LargeIdle, 100 * EmptyIdle, 100 * IdleLimit, Evaluations);
  std::printf("one evaluation of the rules at %d entities: %.3f ms; polled every 250 ms it would cost %.2f %% of a "
              "core, %.1f times the idle share now\n",
              Entities, 1000 * PerEvaluation, 100 * PerEvaluation / 0.25,
              LargeIdle > 0 ? PerEvaluation / 0.25 / LargeIdle : 0.0);
  std::printf("a selection made while idle followed at the next tick: %s\n", Followed ? "yes" : "no");
  EXPECT_TRUE(Followed);
  EXPECT_EQ(Evaluations, 0);
  if (bench::Optimised) {
    EXPECT_LT(LargeIdle, IdleLimit);
    EXPECT_LT(EmptyIdle, IdleLimit);
  }
  Main.close();
}

} // namespace
} // namespace hulvane
