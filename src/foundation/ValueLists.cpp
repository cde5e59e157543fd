#include "foundation/ValueLists.h"

#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <utility>

namespace hulvane {
namespace {

// A range or a parameter set may not expand into more values than this: a value-list text with
// a larger range fails with a message naming the bound; parameter sets raise.
constexpr int64_t MaxExpandedValues = 10000000;

struct TParsedItem {
  bool IsRange;
  double Start, End, Step;
};

// True when a range's step leads towards its end in more steps than a list may hold. A step of 0
// and a step leading away from the end give no values and are no error.
bool RangeExceedsBound(double Start, double End, double Step) {
  if (Step == 0.0)
    return false;
  const double d = (End - Start) / Step;
  if (!(d > 0))
    return false;
  return !(d < 2147483647.0) || RoundToInteger(static_cast<float>(d)) > MaxExpandedValues;
}

// The value-list syntax: every parenthesised range is taken first, from the left; the single
// values only when no "(" is left.
bool ParseValueList(std::string_view AString, const TFormatSettings& Settings,
                    std::vector<TParsedItem>& Items, std::string& Error) {
  Items.clear();
  Error.clear();
  std::string text = Trim(ReplaceCharacter(AString, Settings.ListSeparator, ' '));
  while (!text.empty()) {
    const size_t p = text.find('(');
    if (p != std::string::npos) {
      const size_t q = text.find(')');
      if (q == std::string::npos || p >= q) {
        Error = "Matching Parenthesis not found or not in the right order";
        return false;
      }
      const std::string definition = text.substr(p + 1, q - p - 1);
      text.erase(p, q - p + 1);
      if (WordCount(definition) != 3) {
        Error = "Wrong Number of Parameters between Parenthesis for range definition (" +
                definition + ")";
        return false;
      }
      static const char* const Messages[3] = {"Range Start value is not a number (",
                                              "Range End value is not a number (",
                                              "Range Step value is not a number ("};
      double v[3];
      std::string words[3];
      for (int k = 0; k < 3; ++k) {
        words[k] = ExtractWord(definition, k + 1);
        if (!IsNumberString(words[k], Settings.DecimalSeparator)) {
          Error = Messages[k] + words[k] + ")";
          return false;
        }
        v[k] = TextToFloat(words[k]);
      }
      // A range that would expand beyond the bound is refused here, where the user can be
      // told, rather than expanding into nothing.
      if (RangeExceedsBound(v[0], v[1], v[2])) {
        Error = "Range (" + words[0] + " " + words[1] + " " + words[2] + ") gives more than " +
                std::to_string(MaxExpandedValues) + " values";
        return false;
      }
      Items.push_back({true, v[0], v[1], v[2]});
    } else {
      // All words in one pass: asking for the k-th word would read the whole text again for each.
      for (const std::string& word : WordList(text)) {
        if (!IsNumberString(word, Settings.DecimalSeparator)) {
          Error = "Value is not a number (" + word + ")";
          return false;
        }
        Items.push_back({false, TextToFloat(word), 0.0, 0.0});
      }
      text.clear();
    }
    text = Trim(text);
  }
  return true;
}

// The i-th value (i < n) of a range read as n steps between its ends.
double RangeValue(double Start, double End, int n, int i) {
  return Start + static_cast<double>(i) * (End - Start) / static_cast<double>(n);
}

// The values of a range in an array: N = the nearest integer (halves to even, single precision)
// to (End - Start) / Step, then N + 1 values spaced (End - Start) / N, both ends exact. A step of
// 0, a step leading away from the end and a count too large give nothing.
template <typename F>
void ExpandRange(double Start, double End, double Step, F&& Take) {
  const double d = (End - Start) / Step;
  if (!std::isfinite(d) || std::fabs(d) >= 2147483647.0 || !std::isfinite(Start))
    return;
  const int32_t n = RoundToInteger(static_cast<float>(d));
  if (n < 0 || n > MaxExpandedValues)
    return;
  if (n == 0) {
    Take(Start);
    return;
  }
  for (int32_t i = 0; i < n; ++i)
    Take(RangeValue(Start, End, n, i));
  Take(End);
}

// The number of values ExpandRange gives for the range.
int64_t RangeCount(double Start, double End, double Step) {
  const double d = (End - Start) / Step;
  if (!std::isfinite(d) || std::fabs(d) >= 2147483647.0 || !std::isfinite(Start))
    return 0;
  const int32_t n = RoundToInteger(static_cast<float>(d));
  if (n < 0 || n > MaxExpandedValues)
    return 0;
  return static_cast<int64_t>(n) + 1;
}

double RoundTo4(double v) { return std::nearbyint(v * 1e4) / 1e4; }

// The value a list's text gives back for a number it holds with the given decimals. Rounded in
// doubles where that cannot differ from the text (away from a half and well inside the range of
// exact integers), which spares formatting every value of a long list.
double WrittenTo(double v, int ADecimals) {
  const double Scale = ADecimals == 4 ? 1e4 : std::pow(10.0, ADecimals);
  const double Scaled = v * Scale;
  if (std::fabs(Scaled) < 1e12 && std::fabs(Scaled - std::floor(Scaled) - 0.5) > 1e-3)
    return std::nearbyint(Scaled) / Scale;
  const std::string Text = FloatToStrFixed(v, ADecimals);
  double Back = v;
  std::from_chars(Text.data(), Text.data() + Text.size(), Back);
  return Back;
}

std::string Join(const std::vector<std::string>& Parts, char ListSeparator) {
  std::string s;
  for (size_t i = 0; i < Parts.size(); ++i) {
    if (i > 0) {
      s += ListSeparator;
      s += ' ';
    }
    s += Parts[i];
  }
  return s;
}

// A number in the fewest digits that read back to the same double: in fixed notation where that
// stays short, else with an exponent.
std::string RoundTripText(double v, char DecimalSeparator) {
  char Buffer[64];
  const double a = std::fabs(v);
  const auto Form = a == 0.0 || (a >= 1e-5 && a < 1e16) ? std::chars_format::fixed : std::chars_format::general;
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, v, Form);
  std::string Text(Buffer, Result.ptr);
  std::replace(Text.begin(), Text.end(), '.', DecimalSeparator);
  return Text;
}

// One item of a written list: a value, a range whose ends are written with four decimals, or a
// range whose ends are written in full because only they give its values back. A range stands
// for Steps + 1 of the values, from First to Last, which need not be next to each other.
struct TListPart {
  enum TKind : uint8_t { Single, Range, ExactRange } Kind;
  int First, Last, Steps;
};

// Equal steps between the values as written, within the rounding of their four decimals.
constexpr double StepTolerance = 1.5e-4;

// Whether a range written with these ends and this step reads back, as the reader spreads it
// (Steps + 1 values evenly between its ends, their count from the ends and the step), to values
// whose four-decimal texts are the members' texts.
template <typename M>
bool GivesBack(const std::vector<double>& r, double a, double b, double Step, int Steps, M&& Member) {
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(Step) || !(Step > 0) || Steps > MaxExpandedValues ||
      RoundToInteger(static_cast<float>((b - a) / Step)) != Steps)
    return false;
  for (int i = 1; i < Steps; ++i)
    if (WrittenTo(RangeValue(a, b, Steps, i), 4) != r[static_cast<size_t>(Member(i))])
      return false;
  return true;
}

// A range between the four-decimal texts of its first and last member, its step written with
// eight decimals.
template <typename M>
bool ReadsBackAsWritten(const std::vector<double>& r, int Steps, M&& Member) {
  const double a = r[static_cast<size_t>(Member(0))], b = r[static_cast<size_t>(Member(Steps))];
  return GivesBack(r, a, b, WrittenTo((b - a) / Steps, 8), Steps, Member);
}

// A range between the exact values of its first and last member, written in full. Any two values
// of a range typed give the values between them back so, to their last bits or nearly.
template <typename M>
bool ReadsBackFromExactEnds(const std::vector<double>& v, const std::vector<double>& r, int Steps, M&& Member) {
  const double a = v[static_cast<size_t>(Member(0))], b = v[static_cast<size_t>(Member(Steps))];
  return GivesBack(r, a, b, (b - a) / Steps, Steps, Member);
}

// Runs of four or more consecutive values in equal steps as ranges, the other values singly.
std::vector<TListPart> FoldRuns(const std::vector<double>& v, const std::vector<double>& r) {
  const int n = static_cast<int>(v.size());
  std::vector<TListPart> Parts;
  Parts.reserve(v.size());
  int s = n <= 3 ? n : 0;
  for (int k = 0; k < s; ++k)
    Parts.push_back({TListPart::Single, k, k, 0});
  while (s < n) {
    if (s >= n - 2) {
      for (; s < n; ++s)
        Parts.push_back({TListPart::Single, s, s, 0});
      break;
    }
    if (!(v[s + 1] - v[s] > 0))
      throw Exception("TArray.ToString - Array is not sorted or contains duplicate values");
    const double d = r[s + 1] - r[s];
    int e = s + 1;
    while (d > 0 && e + 1 < n && std::fabs(r[e + 1] - r[e] - d) < StepTolerance)
      ++e;
    // Values that a range would not give back go singly (what is written depends on the values
    // as written alone, so that it is written again the same).
    if (e - s >= 3 && ReadsBackAsWritten(r, e - s, [s](int k) { return s + k; })) {
      Parts.push_back({TListPart::Range, s, e, e - s});
      s = e + 1;
    } else {
      for (; s < e; ++s)
        Parts.push_back({TListPart::Single, s, s, 0});
    }
  }
  return Parts;
}

// Ranges sought across the values that lie among theirs: from each value not yet written, the
// steps to the next three give progressions that skip the values off their steps, and the
// longest is taken when it reads back. A progression may pass a value that an item already
// written holds, one at a time (two ranges typed through one value, or a value of the range
// that printed like one of the other's and was dropped); such a value is then given by both.
// Ranges are written with their ends in full where their ends as written with four decimals
// would not give their values back. The items in the order of their first value.
std::vector<TListPart> FoldProgressions(const std::vector<double>& v, const std::vector<double>& r) {
  const int n = static_cast<int>(v.size());
  // NaN sorts last; the values before it are in order.
  const int Ordered = static_cast<int>(std::partition_point(r.begin(), r.end(), [](double x) { return !std::isnan(x); }) - r.begin());
  std::vector<char> Taken(static_cast<size_t>(n), 0);
  // The first value not taken at or after an index, through links that skip taken values.
  std::vector<int> FreeFrom(static_cast<size_t>(n) + 1);
  for (int i = 0; i <= n; ++i)
    FreeFrom[static_cast<size_t>(i)] = i;
  const auto NextFree = [&FreeFrom](int i) {
    int Root = i;
    while (FreeFrom[static_cast<size_t>(Root)] != Root)
      Root = FreeFrom[static_cast<size_t>(Root)];
    while (FreeFrom[static_cast<size_t>(i)] != Root)
      i = std::exchange(FreeFrom[static_cast<size_t>(i)], Root);
    return Root;
  };
  const auto Take = [&](int i) {
    Taken[static_cast<size_t>(i)] = 1;
    FreeFrom[static_cast<size_t>(i)] = i + 1;
  };
  std::vector<TListPart> Parts;
  std::vector<int> Best, Trial;
  for (int s = NextFree(0); s < n; s = NextFree(s + 1)) {
    Best.assign(1, s);
    int Tried = 0;
    for (int j = NextFree(s + 1); j < Ordered && Tried < 3; j = NextFree(j + 1)) {
      ++Tried;
      const double d = r[j] - r[s];
      if (!(d > 0) || !std::isfinite(d))
        continue;
      Trial.assign({s, j});
      for (;;) {
        // The value a step on, within the tolerance of the step so far; the nearest to the mean
        // step so far, a free one before a held one.
        const int Last = Trial.back();
        const double Mean = (r[Last] - r[s]) / static_cast<double>(Trial.size() - 1);
        int Free = -1, Held = -1;
        // The first value past the step's lower tolerance: sought in strides that double from
        // the last member, as the next one is mostly close by.
        const auto Before = [&](double x) { return !(x - r[Last] - d > -StepTolerance); };
        int Low = Last + 1, High = Low, Stride = 1;
        while (High < Ordered && Before(r[High])) {
          Low = High + 1;
          High = std::min(Ordered, High + Stride);
          Stride *= 2;
        }
        const int Window = static_cast<int>(std::partition_point(r.begin() + Low, r.begin() + High, Before) - r.begin());
        for (int q = Window; q < Ordered && r[q] - r[Last] - d < StepTolerance; ++q) {
          if (!(std::fabs(r[q] - r[Last] - d) < StepTolerance))
            continue;
          int& Pick = Taken[q] ? Held : Free;
          if (Pick < 0 || std::fabs(r[q] - r[Last] - Mean) < std::fabs(r[Pick] - r[Last] - Mean))
            Pick = q;
        }
        const int Next = Free >= 0 ? Free : Taken[Last] ? -1 : Held;
        if (Next < 0)
          break;
        Trial.push_back(Next);
      }
      if (Trial.size() > Best.size())
        Best.swap(Trial);
    }
    // A held value at the end may lie off the progression (one that ends there): then without it.
    bool Written = false;
    const auto Member = [&Best](int k) { return Best[static_cast<size_t>(k)]; };
    while (!Written && Best.size() >= 4) {
      const int Steps = static_cast<int>(Best.size()) - 1;
      if (ReadsBackAsWritten(r, Steps, Member))
        Parts.push_back({TListPart::Range, Best.front(), Best.back(), Steps});
      else if (ReadsBackFromExactEnds(v, r, Steps, Member))
        Parts.push_back({TListPart::ExactRange, Best.front(), Best.back(), Steps});
      else if (Taken[static_cast<size_t>(Best.back())]) {
        Best.pop_back();
        continue;
      } else
        break;
      Written = true;
    }
    if (Best.size() < 4)
      Best.resize(1);
    if (!Written) // values that a range would not give back go singly, all of them, as a run's do
      for (int k : Best)
        if (!Taken[static_cast<size_t>(k)])
          Parts.push_back({TListPart::Single, k, k, 0});
    for (int k : Best)
      if (!Taken[static_cast<size_t>(k)])
        Take(k);
  }
  std::stable_sort(Parts.begin(), Parts.end(), [](const TListPart& a, const TListPart& b) { return a.First < b.First; });
  return Parts;
}

// NaN sorts last, so the order stays a strict weak ordering.
bool Ascending(double a, double b) {
  if (std::isnan(a))
    return false;
  if (std::isnan(b))
    return true;
  return a < b;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TDoubleArray

void TDoubleArray::Assign(TDoubleValues& ADoubleArray) {
  if (&ADoubleArray == this)
    return;
  Clear();
  const int n = ADoubleArray.Count();
  for (int i = 0; i < n; ++i)
    Add(ADoubleArray.GetValue(i));
}

void TDoubleArray::Assign(const TDoubleSeries& ADoubleSeries) {
  Clear();
  // The values are gathered, sorted and stripped of repeats once: asking the list whether it
  // holds each value would cost the square of their number. A stable sort keeps the first of
  // equal values (0 before -0 as typed); NaN equals nothing, so each one is kept, as before.
  std::vector<double> values;
  auto take = [&values](double v) { values.push_back(v); };
  for (const TDoubleSeries::TItem& item : ADoubleSeries.FList) {
    if (item.IsRange)
      ExpandRange(item.Start, item.End, item.Step, take);
    else
      take(item.Start);
  }
  std::stable_sort(values.begin(), values.end(), Ascending);
  values.erase(std::unique(values.begin(), values.end(),
                           [](double a, double b) { return a == b; }),
               values.end());
  for (double v : values)
    Add(v);
  Sort();
}

bool TDoubleArray::Validate(std::string_view AString) {
  std::string error;
  return Validate(AString, error);
}

bool TDoubleArray::Validate(std::string_view AString, std::string& AErrorMessage) {
  return Validate(AString, AErrorMessage, UserFormatSettings());
}

bool TDoubleArray::Validate(std::string_view AString, std::string& AErrorMessage,
                            const TFormatSettings& AFormatSettings) {
  std::vector<TParsedItem> items;
  return ParseValueList(AString, AFormatSettings, items, AErrorMessage);
}

bool TDoubleArray::FromString(std::string_view AString) {
  std::string error;
  return FromString(AString, error);
}

bool TDoubleArray::FromString(std::string_view AString, std::string& AErrorMessage) {
  return FromString(AString, AErrorMessage, UserFormatSettings());
}

bool TDoubleArray::FromString(std::string_view AString, std::string& AErrorMessage,
                              const TFormatSettings& AFormatSettings) {
  std::vector<TParsedItem> items;
  if (!ParseValueList(AString, AFormatSettings, items, AErrorMessage)) {
    Clear();
    return false;
  }
  int64_t count = 0;
  for (const TParsedItem& item : items)
    count += item.IsRange ? RangeCount(item.Start, item.End, item.Step) : 1;
  Expecting(count);
  for (const TParsedItem& item : items) {
    if (item.IsRange)
      ExpandRange(item.Start, item.End, item.Step, [this](double v) { Add(v); });
    else
      Add(item.Start);
  }
  Sort();
  return true;
}

bool TDoubleArray::FromStringF(std::string_view AString) {
  std::string error;
  return FromString(AString, error, TFormatSettings{});
}

std::string TDoubleArray::ToString() { return ToString(UserFormatSettings()); }

std::string TDoubleArray::ToStringF() { return ToString(TFormatSettings{}); }

std::string TDoubleArray::ToString(const TFormatSettings& AFormatSettings) {
  // The values and what their texts give back: every number is written with four decimals, so
  // that two values that print alike are one value once read back and only the first is written.
  std::vector<double> v, r;
  v.reserve(static_cast<size_t>(Count()));
  r.reserve(static_cast<size_t>(Count()));
  for (int i = 0; i < Count(); ++i) {
    const double x = GetValue(i), w = WrittenTo(x, 4);
    if (!v.empty() && w == r.back() && x != v.back())
      continue;
    v.push_back(x);
    r.push_back(w);
  }
  std::vector<TListPart> Parts = FoldRuns(v, r);
  // Values of long ranges with other values among them (two ranges typed in one list, or lists
  // merged) break into runs too short to fold, and a few typed characters would be written as
  // hundreds of thousands of values. The ranges are then sought across those values instead;
  // lists that fold well as runs are written as they always were.
  if (Parts.size() > 64) {
    std::vector<TListPart> Across = FoldProgressions(v, r);
    if (Parts.size() > 2 * Across.size() + 64)
      Parts = std::move(Across);
  }
  const char dec = AFormatSettings.DecimalSeparator;
  const std::string sep = std::string(1, AFormatSettings.ListSeparator) + " ";
  auto text = [dec](double x) { return FormatFloatOptionalDecimals(x, 4, dec); };
  std::vector<std::string> parts;
  parts.reserve(Parts.size());
  for (const TListPart& P : Parts) {
    switch (P.Kind) {
    case TListPart::Single:
      parts.push_back(text(v[P.First]));
      break;
    case TListPart::Range:
      parts.push_back("(" + text(v[P.First]) + sep + text(v[P.Last]) + sep +
                      FormatFloatOptionalDecimals((r[P.Last] - r[P.First]) / P.Steps, 8, dec) + ")");
      break;
    case TListPart::ExactRange:
      parts.push_back("(" + RoundTripText(v[P.First], dec) + sep + RoundTripText(v[P.Last], dec) + sep +
                      RoundTripText((v[P.Last] - v[P.First]) / P.Steps, dec) + ")");
      break;
    }
  }
  return Join(parts, AFormatSettings.ListSeparator);
}

void TDoubleArray::Add(const TDoubleArrayParameters& P) {
  const auto has = [&P](TDoubleArrayParameterOption O) {
    return (P.Options & DoubleArrayOption(O)) != 0;
  };
  if (has(poClear))
    Clear();
  if (has(poSingle) && has(poStart)) {
    Add(P.StartValue);
    return;
  }
  if (!(has(poStart) && has(poEnd) && has(poStep)))
    return;
  if (has(poZero)) {
    const double a = P.StartValue / P.StepValue;
    const double b = P.EndValue / P.StepValue;
    if (P.StepValue == 0.0 || !std::isfinite(a) || !std::isfinite(b))
      throw Exception("TDoubleArray.Add - Step must not be zero");
    const int64_t k0 = static_cast<int64_t>(RoundToInteger(static_cast<float>(a))) - 1;
    const int64_t k1 = static_cast<int64_t>(RoundToInteger(static_cast<float>(b))) + 1;
    if (k1 - k0 + 1 > MaxExpandedValues)
      throw Exception("TDoubleArray.Add - Too many values");
    for (int64_t k = k0; k <= k1; ++k)
      Add(P.StepValue * static_cast<double>(k));
    return;
  }
  if (!(P.StepValue > 0.0))
    throw Exception("TDoubleArray.Add - Step must be greater than zero");
  if (!std::isfinite(P.StartValue) || !std::isfinite(P.EndValue))
    return;
  double v = P.StartValue;
  for (int64_t count = 0; v <= P.EndValue; ++count) {
    if (count >= MaxExpandedValues)
      throw Exception("TDoubleArray.Add - Too many values");
    Add(v);
    const double next = v + P.StepValue;
    if (next == v) // a step too small to move the value
      throw Exception("TDoubleArray.Add - Too many values");
    v = next;
  }
}

// ---------------------------------------------------------------------------------------------
// TArray

TArray::TArray(std::initializer_list<double> AArray) : FList(AArray) {}

TArray::TArray(const std::vector<double>& AArray) : FList(AArray) {}

TArray::TArray(std::string_view ADefinition) { FromString(ADefinition); }

TArray::TArray(const TDoubleSeries& ASeries) { Assign(ASeries); }

void TArray::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count())
    ListIndexError(Index);
}

double TArray::GetValue(int Index) {
  if (Index < 0)
    ListIndexError(Index);
  if (Index >= Count())
    FList.resize(static_cast<size_t>(Index) + 1, 0.0);
  return FList[static_cast<size_t>(Index)];
}

void TArray::SetValue(int Index, double Val) {
  if (Index < 0)
    ListIndexError(Index);
  if (Index >= Count())
    FList.resize(static_cast<size_t>(Index) + 1, 0.0);
  FList[static_cast<size_t>(Index)] = Val;
}

// Lists read from ranges typed upwards are in order already.
void TArray::Sort() {
  if (!std::is_sorted(FList.begin(), FList.end(), Ascending))
    std::sort(FList.begin(), FList.end(), Ascending);
}

void TArray::Add(double AMin, double AMax, double AStep) {
  if (AStep == 0.0) {
    Add(AMin);
    return;
  }
  if (!(AStep > 0.0) || !std::isfinite(AMin))
    return;
  double v = AMin;
  for (int64_t count = 0; v <= AMax; ++count) {
    if (count >= MaxExpandedValues)
      throw Exception("TArray.Add - Too many values");
    Add(v);
    const double next = v + AStep;
    if (next == v)
      throw Exception("TArray.Add - Too many values");
    v = next;
  }
}

void TArray::Insert(int Index, double N) {
  if (Index < 0 || Index > Count())
    ListIndexError(Index);
  FList.insert(FList.begin() + Index, N);
}

void TArray::Delete(int Index) {
  CheckIndex(Index);
  FList.erase(FList.begin() + Index);
}

double TArray::First() const {
  CheckIndex(0);
  return FList.front();
}

double TArray::Last() const {
  CheckIndex(Count() - 1);
  return FList.back();
}

std::unique_ptr<TArray> TArray::Copy() const { return std::make_unique<TArray>(FList); }

double TArray::Max() const {
  double m = -1e33;
  for (double v : FList)
    if (v > m)
      m = v;
  return m;
}

double TArray::Min() const {
  double m = 1e33;
  for (double v : FList)
    if (v < m)
      m = v;
  return m;
}

double TArray::Mean() const {
  if (FList.empty())
    return 0.0;
  double sum = 0.0;
  for (double v : FList)
    sum += v;
  return sum / static_cast<double>(FList.size());
}

double TArray::SD() const {
  const double n = static_cast<double>(FList.size());
  double s1 = 0.0, s2 = 0.0;
  for (double v : FList) {
    s1 += v;
    s2 += v * v;
  }
  const double a = n * s2;
  const double b = s1 * s1;
  if (a < b || n <= 0)
    return -1.0;
  return std::sqrt((a - b) / (n * (n - 1.0)));
}

double TArray::MeanUpper(int Proportion) {
  if (Proportion == 0)
    throw Exception("Division by zero");
  Sort();
  const int k = Count() / Proportion;
  const int lowest = Count() - 1 - k;
  if (lowest < 0 || lowest >= Count())
    ListIndexError(lowest);
  double sum = 0.0;
  for (int i = Count() - 1; i >= lowest; --i)
    sum += FList[static_cast<size_t>(i)];
  return sum / static_cast<double>(k + 1);
}

void TArray::RemoveValues(int StartIndex, int EndIndex) {
  if (EndIndex < StartIndex)
    return;
  CheckIndex(StartIndex);
  CheckIndex(EndIndex);
  FList.erase(FList.begin() + StartIndex, FList.begin() + EndIndex + 1);
}

// Each value is compared with the last one kept, in one pass: erasing one by one from the middle
// would cost the square of the count for a list of many repeats.
void TArray::RemoveDuplicates() {
  FList.erase(std::unique(FList.begin(), FList.end()), FList.end());
}

void TArray::RemoveDuplicates(double ATolerance) {
  FList.erase(std::unique(FList.begin(), FList.end(),
                          [ATolerance](double kept, double v) { return std::fabs(v - kept) < ATolerance; }),
              FList.end());
}

int TArray::IndexOf(double AValue) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i] == AValue)
      return static_cast<int>(i);
  return -1;
}

void TArray::Analyse(const TDoubleCollector& ADoubleCollector) const {
  for (double v : FList)
    ADoubleCollector(v);
}

void TArray::SaveToFile(const std::string& FileName) const {
  std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
  if (!out)
    throw Exception("Cannot create file " + FileName);
  // Everything goes through the formatting helpers: a stream's locale could group digits.
  out << "[" << ClassName() << "]\n" << Format("Numbers=%d", FList.size()) << "\n";
  for (double v : FList)
    out << Format("%10.10f", v) << "\n";
  out.flush();
  if (!out)
    throw Exception("Error writing file " + FileName);
}

// ---------------------------------------------------------------------------------------------
// TDoubleSeries

bool TDoubleSeries::Validate(std::string_view AString) {
  std::string error;
  return Validate(AString, error);
}

bool TDoubleSeries::Validate(std::string_view AString, std::string& AErrorMessage) {
  return Validate(AString, AErrorMessage, UserFormatSettings());
}

bool TDoubleSeries::Validate(std::string_view AString, std::string& AErrorMessage,
                             const TFormatSettings& AFormatSettings) {
  std::vector<TParsedItem> items;
  return ParseValueList(AString, AFormatSettings, items, AErrorMessage);
}

bool TDoubleSeries::ItemsContain(double X) const {
  for (const TItem& item : FList) {
    if (!item.IsRange) {
      if (RoundTo4(item.Start) == RoundTo4(X))
        return true;
      continue;
    }
    // A range of step 0 expands to no values, so it holds none.
    if (item.Step == 0.0)
      continue;
    // Rounded against truncated: a value a little above a grid point counts, one a little
    // below does not.
    const double f = (X - item.Start) / item.Step;
    if (RoundTo4(f) == std::trunc(f) && f >= 0.0 && f <= (item.End - item.Start) / item.Step)
      return true;
  }
  return false;
}

bool TDoubleSeries::FromString(std::string_view AString) {
  std::string error;
  return FromString(AString, error);
}

bool TDoubleSeries::FromString(std::string_view AString, std::string& AErrorMessage) {
  return FromString(AString, AErrorMessage, UserFormatSettings());
}

bool TDoubleSeries::FromString(std::string_view AString, std::string& AErrorMessage,
                               const TFormatSettings& AFormatSettings) {
  FList.clear();
  std::vector<TParsedItem> items;
  if (!ParseValueList(AString, AFormatSettings, items, AErrorMessage))
    return false;
  for (const TParsedItem& p : items) {
    if (p.IsRange)
      FList.push_back({true, p.Start, p.End, p.Step});
    else if (!ItemsContain(p.Start))
      FList.push_back({false, p.Start, 0.0, 0.0});
  }
  std::stable_sort(FList.begin(), FList.end(),
                   [](const TItem& a, const TItem& b) { return Ascending(a.Start, b.Start); });
  return true;
}

bool TDoubleSeries::FromStringF(std::string_view AString) {
  std::string error;
  return FromString(AString, error, TFormatSettings{});
}

std::string TDoubleSeries::ToString() const { return ToString(UserFormatSettings()); }

std::string TDoubleSeries::ToStringF() const { return ToString(TFormatSettings{}); }

std::string TDoubleSeries::ToString(const TFormatSettings& AFormatSettings) const {
  const char dec = AFormatSettings.DecimalSeparator;
  const std::string sep = std::string(1, AFormatSettings.ListSeparator) + " ";
  std::vector<std::string> parts;
  for (const TItem& item : FList) {
    if (item.IsRange)
      parts.push_back("(" + FormatFloatOptionalDecimals(item.Start, 4, dec) + sep +
                      FormatFloatOptionalDecimals(item.End, 4, dec) + sep +
                      FormatFloatOptionalDecimals(item.Step, 4, dec) + ")");
    else
      parts.push_back(FormatFloatOptionalDecimals(item.Start, 4, dec));
  }
  return Join(parts, AFormatSettings.ListSeparator);
}

} // namespace hulvane
