/*
 * Sorts numbers into bins of five kinds and keeps a frequency and a weight sum for each. The
 * caller adds the bins first, then feeds the data, since a value is tested only against the bins
 * present at that moment. The type of the value decides which bins can take it: an int32_t matches
 * integer bins alone, a double the other four kinds.
 */
#include "pointcloud/analysis/Histogram.h"

#include <algorithm>

#include "foundation/Formatting.h"
#include "foundation/InOutError.h"

namespace hulvane {

// A NaN fails each comparison, so no bin takes it, though it still enters the population.
bool THistogramBin::Takes(double AValue) const {
  switch (FBinType) {
  case btRange: return FMinValue <= AValue && AValue <= FMaxValue;
  case btBelow: return AValue <= FMaxValue;
  case btAbove: return AValue >= FMinValue;
  case btExactValue: return AValue == FValue;
  case btInteger: return false;
  }
  return false;
}

THistogramBin& THistogramBins::GetBin(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return *FList[static_cast<size_t>(Index)];
}

void THistogramBins::Sort() {
  // Kinds that set no minimum sort by its default of 0.
  std::stable_sort(FList.begin(), FList.end(),
                   [](const auto& A, const auto& B) { return A->MinValue() < B->MinValue(); });
}

THistogramBin& THistogramBins::Add() {
  // Bins are held by pointer, so a returned reference stays valid while the list grows or is
  // sorted, until Clear.
  FList.push_back(std::make_unique<THistogramBin>());
  return *FList.back();
}

void THistogram::Clear() {
  FBins.Clear();
  FPopulation = 0;
  FPopulationWeight = 0;
}

THistogramBin& THistogram::NewBin(THistogramBinType AType, const std::string& ATitle) {
  THistogramBin& Bin = FBins.Add();
  Bin.FBinType = AType;
  Bin.FTitle = ATitle;
  return Bin;
}

THistogramBin& THistogram::AddValue(double AValue, const std::string& ATitle) {
  THistogramBin& Bin = NewBin(btExactValue, ATitle);
  Bin.FValue = AValue;
  return Bin;
}

THistogramBin& THistogram::AddValue(int32_t AValue, const std::string& ATitle) {
  THistogramBin& Bin = NewBin(btInteger, ATitle);
  Bin.FIntegerValue = AValue;
  return Bin;
}

THistogramBin& THistogram::AddRange(double AMinValue, double AMaxValue, const std::string& ATitle) {
  THistogramBin& Bin = NewBin(btRange, ATitle);
  Bin.FMinValue = AMinValue;
  Bin.FMaxValue = AMaxValue;
  return Bin;
}

THistogramBin& THistogram::AddBelow(double AMaxValue, const std::string& ATitle) {
  THistogramBin& Bin = NewBin(btBelow, ATitle);
  Bin.FMaxValue = AMaxValue;
  return Bin;
}

THistogramBin& THistogram::AddAbove(double AMinValue, const std::string& ATitle) {
  THistogramBin& Bin = NewBin(btAbove, ATitle);
  Bin.FMinValue = AMinValue;
  return Bin;
}

template <class T>
void THistogram::Count(T AValue, double AWeight) {
  for (int i = 0; i < FBins.Count(); ++i) {
    THistogramBin& Bin = FBins.GetBin(i);
    // The type of T picks the overload of Takes. There is no early exit, because overlapping bins
    // each count the value.
    if (Bin.Takes(AValue)) {
      ++Bin.FFrequency;
      Bin.FWeighting += AWeight;
    }
  }
  ++FPopulation;
  FPopulationWeight += AWeight;
}

void THistogram::AddData(int32_t AValue) { Count(AValue, 1.0); }

void THistogram::AddData(double AValue, double AWeight) { Count(AValue, AWeight); }

} // namespace hulvane
