#pragma once
// Counting values into named bins: ranges (ends included), open ends, exact values and integers.
// Bins may overlap: a value goes to every bin that takes it, or to none, and is counted in the
// population either way.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hulvane {

enum THistogramBinType { btRange, btBelow, btAbove, btExactValue, btInteger };

class THistogramBin {
public:
  THistogramBinType BinType() const { return FBinType; }
  double MinValue() const { return FMinValue; }
  double MaxValue() const { return FMaxValue; }
  double Value() const { return FValue; }
  int32_t IntegerValue() const { return FIntegerValue; }
  int32_t Frequency() const { return FFrequency; }
  double Weighting() const { return FWeighting; }
  const std::string& Title() const { return FTitle; }
  // Whether the bin counts the value.
  bool Takes(double AValue) const;
  bool Takes(int32_t AValue) const { return FBinType == btInteger && FIntegerValue == AValue; }

private:
  friend class THistogram;
  THistogramBinType FBinType = btRange;
  double FMinValue = 0, FMaxValue = 0, FValue = 0;
  int32_t FIntegerValue = 0;
  int32_t FFrequency = 0;
  double FWeighting = 0;
  std::string FTitle;
};

class THistogramBins {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  // EListError outside the list.
  THistogramBin& GetBin(int Index) const;
  void Clear() { FList.clear(); }
  // Ascending by minimum; bins of equal minimum keep their order.
  void Sort();
  THistogramBin& Add();

private:
  std::vector<std::unique_ptr<THistogramBin>> FList;
};

class THistogram {
public:
  void Clear();
  THistogramBin& AddValue(double AValue, const std::string& ATitle);
  THistogramBin& AddValue(int32_t AValue, const std::string& ATitle);
  THistogramBin& AddRange(double AMinValue, double AMaxValue, const std::string& ATitle);
  THistogramBin& AddBelow(double AMaxValue, const std::string& ATitle);
  THistogramBin& AddAbove(double AMinValue, const std::string& ATitle);
  void AddData(double AValue) { AddData(AValue, 1.0); }
  void AddData(int32_t AValue);
  void AddData(double AValue, double AWeight);

  THistogramBins& Bins() { return FBins; }
  int32_t Population() const { return FPopulation; }
  double PopulationWeight() const { return FPopulationWeight; }

private:
  template <class T>
  void Count(T AValue, double AWeight);
  THistogramBin& NewBin(THistogramBinType AType, const std::string& ATitle);
  THistogramBins FBins;
  int32_t FPopulation = 0;
  double FPopulationWeight = 0;
};

} // namespace hulvane
