// How the document's work grows with its size: opening, saving, moving every entity and undoing
// the move for 1k, 10k and 50k small polylines, each against a linear growth from 1k; copying
// and moving 2000 named polylines; a file of 4000 polylines of one name against one of unique
// names. Every case prints its figures and ratios (the median of a few runs); the limits are checked
// in optimised builds only (a sanitizer build prints them for information).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/Growth.h"
#include "entities/curves/CurveEntities.h"
#include "foundation/ZtMaths.h"
#include "model/document/GeometryInterface.h"

using namespace hulvane;
using bench::Optimised;
using bench::Seconds;

namespace {

// A .geo of N two-point polylines; each named after its number, or all after one name.
std::string PolylineFile(int N, bool OneName) {
  std::string Text;
  Text.reserve(static_cast<size_t>(N) * 110);
  char Line[128];
  for (int I = 0; I < N; ++I) {
    Text += "[TPolyline]\r\nNumPoints=2\r\n";
    std::snprintf(Line, sizeof Line, "%11.6f %11.6f %11.6f\r\n%11.6f %11.6f %11.6f\r\n", I * 0.01, 0.0, 0.0,
                  I * 0.01, 1.0, 0.5);
    Text += Line;
    Text += OneName ? std::string("Name=P\r\n\r\n") : "Name=P" + std::to_string(I + 1) + "\r\n\r\n";
  }
  return Text;
}

class DocumentScaling : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCurveEntityClasses();
    Folder = std::filesystem::temp_directory_path() / ("hulvane-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }
  std::string Write(const std::string& Name, const std::string& Text) {
    const std::string Path = (Folder / Name).string();
    std::ofstream(Path, std::ios::binary) << Text;
    return Path;
  }
  std::filesystem::path Folder;
};

struct TFigures {
  double Load = 0, Save = 0, Move = 0, Undo = 0;
};

// One run of each step on a document of N polylines, taken on Repeats documents in a row and
// giving the time for one, so that a small base is timed over at least ten milliseconds.
TFigures MeasureOnce(int N, const std::string& File, const std::string& SavePath, int Repeats = 1) {
  TFigures F;
  std::vector<std::unique_ptr<TGeometryInterface>> Documents;
  for (int K = 0; K < Repeats; ++K) Documents.push_back(std::make_unique<TGeometryInterface>());
  F.Load = Seconds([&] {
    for (auto& Document : Documents) Document->LoadFromFile(File);
  }) / Repeats;
  for (auto& Document : Documents) EXPECT_EQ(Document->Count(), N);
  F.Save = Seconds([&] {
    for (auto& Document : Documents) Document->SaveToFile(SavePath);
  }) / Repeats;
  for (auto& Document : Documents) Document->SelectAll();
  F.Move = Seconds([&] {
    for (auto& Document : Documents) Document->Transform(TranslationMatrix(0, 0, 1), false);
  }) / Repeats;
  for (auto& Document : Documents) EXPECT_DOUBLE_EQ(Document->Last()->BoundsBox().MaxZ, 1.5);
  F.Undo = Seconds([&] {
    for (auto& Document : Documents)
      while (Document->CanUndo()) Document->Undo();
  }) / Repeats;
  for (auto& Document : Documents) EXPECT_DOUBLE_EQ(Document->Last()->BoundsBox().MaxZ, 0.5);
  return F;
}

// The median of each step over the runs.
TFigures Median(const std::vector<TFigures>& All) {
  auto Of = [&All](double TFigures::*Time) {
    std::vector<double> T;
    for (const TFigures& F : All) T.push_back(F.*Time);
    std::sort(T.begin(), T.end());
    return T[T.size() / 2];
  };
  return {Of(&TFigures::Load), Of(&TFigures::Save), Of(&TFigures::Move), Of(&TFigures::Undo)};
}

} // namespace

TEST_F(DocumentScaling, LoadSaveMoveAndUndoGrowLinearly) {
  const std::vector<int> Sizes = {1000, 10000, 50000};
  std::vector<std::string> Files;
  for (int N : Sizes) Files.push_back(Write("p" + std::to_string(N) + ".geo", PolylineFile(N, false)));
  const std::string SavePath = (Folder / "saved.geo").string();
  // The first run of the largest size is mostly the machine handing the process fresh memory
  // (page faults, costly under virtualisation); the later runs measure the program.
  const double FirstLoad = MeasureOnce(Sizes.back(), Files.back(), SavePath).Load;
  // The sizes take turns run by run, so that a busy spell of a shared machine falls on every size
  // alike, and each figure is the median of its runs. The 1k figures, the base of every ratio,
  // take about a millisecond each: each is timed over 16 documents (above 10 ms).
  std::vector<std::vector<TFigures>> Runs(Sizes.size());
  for (int Run = 0; Run < 7; ++Run)
    for (size_t I = 0; I < Sizes.size(); ++I)
      Runs[I].push_back(MeasureOnce(Sizes[I], Files[I], SavePath, Sizes[I] == 1000 ? 16 : 1));
  std::vector<TFigures> Figures;
  for (const auto& R : Runs) Figures.push_back(Median(R));
  struct TStep {
    const char* Name;
    double TFigures::*Time;
  };
  for (const TStep& S : {TStep{"load", &TFigures::Load}, TStep{"save", &TFigures::Save},
                         TStep{"move all", &TFigures::Move}, TStep{"undo", &TFigures::Undo}}) {
    const double Base = Figures[0].*S.Time;
    for (size_t I = 0; I < Sizes.size(); ++I) {
      const double Linear = Base * Sizes[I] / Sizes[0];
      const double Ratio = (Figures[I].*S.Time) / Linear;
      std::printf("%-9s %6d entities: %8.4f s  (linear from 1k: %8.4f s, ratio %.2f)\n", S.Name, Sizes[I],
                  Figures[I].*S.Time, Linear, Ratio);
      if (Optimised && I > 0) EXPECT_LE(Ratio, 1.5) << S.Name << " of " << Sizes[I];
    }
  }
  std::printf("load of 50000 entities: %.3f s (limit 2 s); the first one, into fresh memory: %.3f s\n",
              Figures.back().Load, FirstLoad);
  if (Optimised) EXPECT_LE(Figures.back().Load, 2.0);
}

TEST_F(DocumentScaling, CopyingAndMovingTwoThousandNamedPolylines) {
  TGeometryInterface Document;
  Document.LoadFromFile(Write("named.geo", PolylineFile(2000, false)));
  Document.SelectAll();
  const double Time = Seconds([&] { Document.Transform(TranslationMatrix(0, 0, 1), true); });
  std::printf("copy-move of 2000 named polylines: %.4f s (limit 0.5 s)\n", Time);
  ASSERT_EQ(Document.Count(), 4000);
  // The copies take the numbers after the last one present.
  EXPECT_EQ(Document.GetObject(2000)->GetName(), "P2001");
  EXPECT_EQ(Document.Last()->GetName(), "P4000");
  if (Optimised) EXPECT_LE(Time, 0.5);
}

TEST_F(DocumentScaling, AFileOfOneNameLoadsAsFastAsOneOfUniqueNames) {
  const std::string Unique = Write("unique.geo", PolylineFile(4000, false));
  const std::string Same = Write("same.geo", PolylineFile(4000, true));
  double UniqueTime = 1e30, SameTime = 1e30;
  for (int Run = 0; Run < 3; ++Run) {
    TGeometryInterface A, B;
    UniqueTime = std::min(UniqueTime, Seconds([&] { A.LoadFromFile(Unique); }));
    SameTime = std::min(SameTime, Seconds([&] { B.LoadFromFile(Same); }));
    EXPECT_EQ(B.Last()->GetName(), "P3999");
  }
  const double Ratio = SameTime / UniqueTime;
  std::printf("4000 polylines: unique names %.4f s, one name %.4f s, ratio %.2f (limit 2)\n", UniqueTime,
              SameTime, Ratio);
  if (Optimised) EXPECT_LE(Ratio, 2.0);
}
