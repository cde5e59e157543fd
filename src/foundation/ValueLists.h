#pragma once
// Lists of numbers and the text syntax users type them in: single values and bracketed ranges of
// start, end and step, mixed freely: "1, 2, 3", "(1, 10, 0.5)", "0, (2, 8, 2), 9.5".
//   TDoubleSeries  the list as typed (values and ranges), for analyses that take draughts, angles
//                  or speeds
//   TDoubleArray   a plain list of doubles filled from the same syntax, printed with equally
//                  spaced runs folded into ranges; TArray stores the values
#include "foundation/Formatting.h"
#include "foundation/ObjectBase.h"
#include "foundation/ZtMaths.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hulvane {

class TDoubleSeries;

// Read access shared by the number lists; range-for walks the values through GetValue.
class TDoubleValues : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TDoubleValues", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  virtual int Count() const = 0;
  virtual double GetValue(int Index) = 0;
  virtual bool Contains(double AValue) const = 0;

  class iterator {
  public:
    iterator(TDoubleValues* AList, int AIndex) : FList(AList), FIndex(AIndex) {}
    double operator*() const { return FList->GetValue(FIndex); }
    iterator& operator++() {
      ++FIndex;
      return *this;
    }
    bool operator!=(const iterator& Other) const { return FIndex != Other.FIndex; }

  private:
    TDoubleValues* FList;
    int FIndex;
  };
  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, Count()); }
};

enum TDoubleArrayParameterOption : uint8_t { poStart, poEnd, poStep, poSingle, poClear, poZero };
using TDoubleArrayParameterOptions = uint8_t; // bit n for the n-th option

constexpr TDoubleArrayParameterOptions DoubleArrayOption(TDoubleArrayParameterOption O) {
  return static_cast<TDoubleArrayParameterOptions>(1u << O);
}

struct TDoubleArrayParameters {
  TDoubleArrayParameterOptions Options = 0;
  double StartValue = 0.0;
  double EndValue = 0.0;
  double StepValue = 0.0;
};

// A list of doubles with the value-list text syntax on top of the storage of its descendants.
class TDoubleArray : public TDoubleValues {
public:
  static constexpr TClassDescriptor ClassInfo{"TDoubleArray", &TDoubleValues::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  virtual void Sort() {}
  virtual void Add(double AValue) = 0;
  virtual void Clear() = 0;
  // Clear, then every value of the other list in its order.
  virtual void Assign(TDoubleValues& ADoubleArray);
  // Clear, then the series expanded (values already present are skipped), then Sort.
  void Assign(const TDoubleSeries& ADoubleSeries);

  // Whether the text is a valid value list; the first error's message in AErrorMessage. Without
  // settings the text is typed: the user's separators (UserFormatSettings); the F forms read and
  // write files, with "." and ",".
  static bool Validate(std::string_view AString);
  static bool Validate(std::string_view AString, std::string& AErrorMessage);
  static bool Validate(std::string_view AString, std::string& AErrorMessage,
                       const TFormatSettings& AFormatSettings);
  // Appends the values of the text, ranges expanded, then sorts; on failure clears the list.
  // Expecting is told how many values the text gives before the first is added.
  bool FromString(std::string_view AString);
  bool FromString(std::string_view AString, std::string& AErrorMessage);
  bool FromString(std::string_view AString, std::string& AErrorMessage,
                  const TFormatSettings& AFormatSettings);
  bool FromStringF(std::string_view AString);
  // The values (ascending, no duplicates) with runs of four or more equal steps as ranges.
  // Raises "TArray.ToString - Array is not sorted or contains duplicate values".
  std::string ToString();
  std::string ToString(const TFormatSettings& AFormatSettings);
  std::string ToStringF();

  // Values described by the parameters. Without poZero a step of 0 or below raises
  // "TDoubleArray.Add - Step must be greater than zero" instead of never ending.
  void Add(const TDoubleArrayParameters& ADoubleParameters);

protected:
  // The number of values a text is about to add, ranges expanded, before any of them is: a list
  // with a cap of its own raises here, at the cost of reading the text, instead of after taking
  // values up to its cap. Nothing by default.
  virtual void Expecting(int64_t /*ACount*/) {}
};

class TArray : public TDoubleArray {
public:
  static constexpr TClassDescriptor ClassInfo{"TArray", &TDoubleArray::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TArray() = default;
  TArray(std::initializer_list<double> AArray);
  explicit TArray(const std::vector<double>& AArray);
  // FromString of the text; an invalid text leaves the array empty.
  explicit TArray(std::string_view ADefinition);
  explicit TArray(const TDoubleSeries& ASeries);

  int Count() const override { return static_cast<int>(FList.size()); }
  // An Index at or beyond the end first appends zeros up to it; a negative Index raises
  // "List index out of bounds (<index>)".
  double GetValue(int Index) override;
  void SetValue(int Index, double Val);
  bool Contains(double AValue) const override { return IndexOf(AValue) >= 0; }
  void Sort() override;
  using TDoubleArray::Add;
  void Add(double AValue) override { FList.push_back(AValue); }
  // Step 0: AMin once; step > 0: AMin, AMin + AStep, ... while not above AMax; step < 0: nothing.
  void Add(double AMin, double AMax, double AStep);
  void Clear() override { FList.clear(); }
  void Insert(int Index, double N);
  void Delete(int Index);
  double First() const;
  double Last() const;
  std::unique_ptr<TArray> Copy() const;
  double Max() const; // -1e33 for an empty array
  double Min() const; // 1e33 for an empty array
  double Mean() const;
  double SD() const; // sample standard deviation; -1 when empty
  // Sorts, then the mean of the Count div Proportion + 1 largest values.
  double MeanUpper(int Proportion);
  void RemoveValues(int StartIndex, int EndIndex); // inclusive
  void RemoveDuplicates();
  void RemoveDuplicates(double ATolerance);
  int IndexOf(double AValue) const;
  void Analyse(const TDoubleCollector& ADoubleCollector) const;
  // "[TArray]", "Numbers=" and the count, then one value a line ("%10.10f").
  void SaveToFile(const std::string& FileName) const;

  const std::vector<double>& Values() const { return FList; }

private:
  void CheckIndex(int Index) const;
  std::vector<double> FList;
};

// A value list as typed: single values and ranges, kept in order of their first value.
class TDoubleSeries : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TDoubleSeries", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  static bool Validate(std::string_view AString);
  static bool Validate(std::string_view AString, std::string& AErrorMessage);
  static bool Validate(std::string_view AString, std::string& AErrorMessage,
                       const TFormatSettings& AFormatSettings);
  // Replaces the series by the text; single values already covered by an item are dropped.
  bool FromString(std::string_view AString);
  bool FromString(std::string_view AString, std::string& AErrorMessage);
  bool FromString(std::string_view AString, std::string& AErrorMessage,
                  const TFormatSettings& AFormatSettings);
  bool FromStringF(std::string_view AString);
  std::string ToString() const;
  std::string ToString(const TFormatSettings& AFormatSettings) const;
  std::string ToStringF() const;

  bool IsEmpty() const { return FList.empty(); }

private:
  friend class TDoubleArray;
  struct TItem {
    bool IsRange = false;
    double Start = 0.0; // the value of a single item
    double End = 0.0;
    double Step = 0.0;
  };
  bool ItemsContain(double X) const;
  std::vector<TItem> FList;
};

} // namespace hulvane
