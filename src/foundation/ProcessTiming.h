#pragma once
// A tree of named timing stages of one computation, reported on the console.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hulvane {

class TProcessTiming {
public:
  // No children, no parent; first and last time are now.
  TProcessTiming();
  ~TProcessTiming();
  TProcessTiming(const TProcessTiming&) = delete;
  TProcessTiming& operator=(const TProcessTiming&) = delete;

  // Adds the time since this node's last time to the stage (created as a child with one pass on
  // the first call, one more pass afterwards).
  void RecordStage(std::string_view stageName, TProcessTiming*& stage);
  // Appends a new child with the time since this node's last time and one pass.
  void RecordStage(std::string_view stageName);
  // The first child of that name (or a new one); its first time starts now.
  void BeginStage(std::string_view stageName, TProcessTiming*& stage);
  // One more pass; the time since the stage's first time is added.
  void EndStage();
  // Writes the tree to the console.
  void Report() const;
  // The lines Report writes.
  std::vector<std::string> ReportLines() const;

  const std::string& Name() const { return FName; }
  int32_t Passes() const { return FPasses; }
  uint32_t AccumulatedTime() const { return FAccumalatedTime; }
  uint32_t FirstTime() const { return FFirstTime; }
  uint32_t LastTime() const { return FLastTime; }
  TProcessTiming* Parent() const { return FParent; }
  int Count() const { return FList ? static_cast<int>(FList->size()) : 0; }
  TProcessTiming* Child(int index) const;

  // Milliseconds of a steady clock, wrapping at 2^32 like the system timer.
  static uint32_t Now();
  // Lets tests drive the clock; nullptr restores the steady clock.
  static void SetClock(uint32_t (*clock)());

private:
  TProcessTiming* AddChild(std::string_view name);
  void Touch(uint32_t now);
  void ReportTree(std::vector<std::string>& lines, const std::string& indent, int width, uint32_t total) const;
  int LongestName() const;

  std::unique_ptr<std::vector<std::unique_ptr<TProcessTiming>>> FList;
  uint32_t FAccumalatedTime = 0;
  uint32_t FFirstTime = 0;
  uint32_t FLastTime = 0;
  std::string FName;
  int32_t FPasses = 0;
  TProcessTiming* FParent = nullptr;
};

} // namespace hulvane
