/*
 * Measures the stages of a computation as a tree of nodes and formats the result as text. Time is
 * charged in two ways: RecordStage gives a child the time since this node's last time, while
 * BeginStage and EndStage bracket a stage by its own first time. Both move the last time forward
 * through Touch, which is what the next RecordStage and the report's total build on.
 */
#include "foundation/ProcessTiming.h"

#include <algorithm>
#include <chrono>

#include "foundation/Console.h"
#include "foundation/Formatting.h"

namespace hulvane {

namespace {

uint32_t SteadyMilliseconds() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<uint32_t>(ms.count());
}

uint32_t (*gClock)() = SteadyMilliseconds;

} // namespace

uint32_t TProcessTiming::Now() { return gClock(); }
void TProcessTiming::SetClock(uint32_t (*clock)()) { gClock = clock ? clock : SteadyMilliseconds; }

TProcessTiming::TProcessTiming() {
  FFirstTime = Now();
  FLastTime = FFirstTime;
}

TProcessTiming::~TProcessTiming() = default;

TProcessTiming* TProcessTiming::Child(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return (*FList)[static_cast<size_t>(index)].get();
}

TProcessTiming* TProcessTiming::AddChild(std::string_view name) {
  // The list exists only once there is a child; Count() gives 0 without it, which keeps Child from
  // dereferencing null. Children are held by pointer, so a returned stage stays valid when the
  // list grows.
  if (!FList) FList = std::make_unique<std::vector<std::unique_ptr<TProcessTiming>>>();
  auto child = std::make_unique<TProcessTiming>();
  child->FName = std::string(name);
  child->FParent = this;
  FList->push_back(std::move(child));
  return FList->back().get();
}

void TProcessTiming::Touch(uint32_t now) {
  // Ancestors move along, so time already charged to a nested stage is not charged again by the
  // parent's next RecordStage.
  for (TProcessTiming* node = this; node; node = node->FParent) node->FLastTime = now;
}

void TProcessTiming::RecordStage(std::string_view stageName, TProcessTiming*& stage) {
  const uint32_t now = Now();
  // Must be taken before Touch overwrites the last time. With a last time of 100 and now 130 the
  // stage gets 30, and a call at 150 adds 20. Unsigned subtraction stays right across one wrap of
  // the clock.
  const uint32_t elapsed = now - FLastTime;
  if (!stage) {
    stage = AddChild(stageName);
    stage->FPasses = 1;
  } else {
    ++stage->FPasses;
  }
  stage->FAccumalatedTime += elapsed;
  Touch(now);
}

void TProcessTiming::RecordStage(std::string_view stageName) {
  const uint32_t now = Now();
  TProcessTiming* stage = AddChild(stageName);
  stage->FPasses = 1;
  stage->FAccumalatedTime = now - FLastTime;
  Touch(now);
}

void TProcessTiming::BeginStage(std::string_view stageName, TProcessTiming*& stage) {
  // Whatever the caller's pointer held is dropped; the name decides, compared with regard to case.
  // A stage found again keeps its passes and accumulated time, so repeated rounds add up.
  stage = nullptr;
  for (int i = 0; i < Count() && !stage; ++i)
    if (Child(i)->FName == stageName) stage = Child(i);
  if (!stage) stage = AddChild(stageName);
  const uint32_t now = Now();
  stage->FFirstTime = now;
  stage->Touch(now);
}

void TProcessTiming::EndStage() {
  const uint32_t now = Now();
  ++FPasses;
  FAccumalatedTime += now - FFirstTime;
  Touch(now);
}

int TProcessTiming::LongestName() const {
  int longest = 0;
  for (int i = 0; i < Count(); ++i) {
    longest = std::max(longest, static_cast<int>(Child(i)->FName.size()));
    longest = std::max(longest, Child(i)->LongestName());
  }
  return longest;
}

void TProcessTiming::ReportTree(std::vector<std::string>& lines, const std::string& indent, int width,
                                uint32_t total) const {
  for (int i = 0; i < Count(); ++i) {
    const TProcessTiming* stage = Child(i);
    // A stage with children gets a heading, its children indented by two more spaces, and then its
    // own figures. Percentages refer to the root's total, not to the parent stage.
    if (stage->Count() > 0) {
      lines.push_back(Format("%s%-*s ->", indent, width, stage->FName));
      stage->ReportTree(lines, indent + "  ", width, total);
    }
    // A total of 0 ms (everything faster than the clock) shows 0 % rather than a division fault.
    const double percent = total > 0 ? 100.0 * stage->FAccumalatedTime / total : 0.0;
    lines.push_back(Format("%s%-*s: Passes: %d Time: %d ms (%0.1f%%)", indent, width, stage->FName, stage->FPasses,
                           stage->FAccumalatedTime, percent));
  }
}

std::vector<std::string> TProcessTiming::ReportLines() const {
  std::vector<std::string> lines;
  if (Count() == 0) {
    lines.emplace_back("Less than two stages recorded");
    return lines;
  }
  // Runs to the last recorded event, not to the moment of reporting.
  const uint32_t total = FLastTime - FFirstTime;
  lines.emplace_back("Process Results:");
  ReportTree(lines, "  ", LongestName(), total);
  lines.push_back(Format("Total Process Time: %d", total));
  return lines;
}

void TProcessTiming::Report() const {
  for (const std::string& line : ReportLines()) GlobalConsole->Writeln(line);
}

} // namespace hulvane
