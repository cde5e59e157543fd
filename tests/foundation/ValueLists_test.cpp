#include "foundation/ValueLists.h"

#include "foundation/Exception.h"
#include "foundation/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace hulvane {
namespace {

std::vector<double> Parse(const char* text) {
  TArray a;
  std::string error;
  EXPECT_TRUE(a.FromString(text, error)) << text << ": " << error;
  return a.Values();
}

TEST(ValueListText, ArraysExpandRangesBetweenExactEnds) {
  EXPECT_EQ(Parse("1, 2, 3"), (std::vector<double>{1, 2, 3}));
  const std::vector<double> r = Parse("(1,10,0.5)");
  ASSERT_EQ(r.size(), 19u);
  EXPECT_EQ(r.front(), 1.0);
  EXPECT_EQ(r.back(), 10.0);
  EXPECT_EQ(Parse("(1, 10, 0.5), 12").size(), 20u);
  EXPECT_EQ(Parse("(0,1,0.4)"), (std::vector<double>{0, 0.5, 1})); // 2.5 steps round to 2
  const std::vector<double> thirds = Parse("(0, 1, 0.3)");
  ASSERT_EQ(thirds.size(), 4u);
  EXPECT_DOUBLE_EQ(thirds[1], 1.0 / 3.0);
  EXPECT_EQ(Parse("(5, 5, 1)"), std::vector<double>{5});
  EXPECT_EQ(Parse("(10, 1, 1)"), std::vector<double>{});
  EXPECT_EQ(Parse("(10, 1, -1)"), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(Parse("(1, 5, 0)"), std::vector<double>{}); // a zero step gives no values
  EXPECT_EQ(Parse("3, (0, 2, 1), 0.5"), (std::vector<double>{0, 0.5, 1, 2, 3}));
  EXPECT_EQ(Parse("1, 1"), (std::vector<double>{1, 1}));
}

TEST(ValueListText, ErrorsNameTheFirstFault) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"(1, 10)", "Wrong Number of Parameters between Parenthesis for range definition (1  10)"},
      {"1, (2", "Matching Parenthesis not found or not in the right order"},
      {"1) (2", "Matching Parenthesis not found or not in the right order"},
      {"1, 2)", "Value is not a number (2))"},
      {"a, 1", "Value is not a number (a)"},
      {"(x, 1, 1)", "Range Start value is not a number (x)"},
      {"(1, y, 1)", "Range End value is not a number (y)"},
      {"(1, 2, z)", "Range Step value is not a number (z)"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(TDoubleArray::Validate(c.text, error)) << c.text;
    EXPECT_EQ(error, c.message);
    TDoubleSeries series;
    EXPECT_FALSE(series.FromString(c.text, error));
    EXPECT_EQ(error, c.message);
    EXPECT_TRUE(series.IsEmpty());
  }
  TArray a{7};
  EXPECT_FALSE(a.FromString("x"));
  EXPECT_EQ(a.Count(), 0); // cleared, also the value present before
  std::string error = "stale";
  EXPECT_TRUE(TDoubleSeries::Validate("", error));
  EXPECT_EQ(error, "");
}

// A range that would expand into more values than a list may hold fails with a message that
// names the bound, in every reader of value lists, instead of giving no values.
TEST(ValueListText, RangesBeyondTheBoundFailNamingIt) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"(0, 1e9, 1)", "Range (0 1e9 1) gives more than 10000000 values"},
      {"(0, 1e30, 1)", "Range (0 1e30 1) gives more than 10000000 values"},
      {"1, (1e9, 0, -1)", "Range (1e9 0 -1) gives more than 10000000 values"},
      {"(0, 1e300, 1e-300)", "Range (0 1e300 1e-300) gives more than 10000000 values"},
      {"(0, 10000001, 1)", "Range (0 10000001 1) gives more than 10000000 values"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(TDoubleArray::Validate(c.text, error)) << c.text;
    EXPECT_EQ(error, c.message);
    TArray a{7};
    EXPECT_FALSE(a.FromString(c.text, error)) << c.text;
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(a.Count(), 0);
    TDoubleSeries series;
    EXPECT_FALSE(series.FromString(c.text, error)) << c.text;
    EXPECT_EQ(error, c.message);
    EXPECT_FALSE(series.FromStringF(c.text));
  }
  // At the bound, away from the end and with a zero step the text stays valid.
  for (const char* valid : {"(0, 10000000, 1)", "(0, 1e30, -1)", "(1, 5, 0)", "(10, 1, 1)"})
    EXPECT_TRUE(TDoubleArray::Validate(valid)) << valid;
  TArray zero;
  EXPECT_TRUE(zero.FromString("(1, 5, 0)"));
  EXPECT_EQ(zero.Count(), 0);
}

// A list is told how many values a text gives before the first is added, so that one with a cap
// of its own refuses a text beyond it without making the values first.
TEST(ValueListText, AListIsToldTheCountBeforeAnyValue) {
  class TCounted : public TArray {
  public:
    std::vector<int64_t> Told;
    int AddedWhenTold = -1;
    using TArray::Add;
    void Add(double AValue) override { TArray::Add(AValue); }

  protected:
    void Expecting(int64_t ACount) override {
      Told.push_back(ACount);
      AddedWhenTold = Count();
    }
  };
  TCounted List;
  ASSERT_TRUE(List.FromStringF("(0, 10, 1), 20, (30, 31, 0.5), 40"));
  EXPECT_EQ(List.Told, (std::vector<int64_t>{11 + 1 + 3 + 1}));
  EXPECT_EQ(List.AddedWhenTold, 0);
  EXPECT_EQ(List.Count(), 16);
  // A range away from its end or with a zero step gives nothing, and is told as nothing.
  TCounted None;
  ASSERT_TRUE(None.FromStringF("(10, 1, 1), (1, 5, 0)"));
  EXPECT_EQ(None.Told, (std::vector<int64_t>{0}));
  // A cap that refuses at the count: no value was made.
  class TCapped : public TArray {
  public:
    int Made = 0;
    using TArray::Add;
    void Add(double AValue) override {
      ++Made;
      TArray::Add(AValue);
    }

  protected:
    void Expecting(int64_t ACount) override {
      if (ACount > 1000) throw Exception("too many");
    }
  };
  TCapped Capped;
  EXPECT_THROW(Capped.FromStringF("(0, 2000000, 1)"), Exception);
  EXPECT_EQ(Capped.Made, 0);
}

// Typed lists follow the user's separators: with a decimal comma the numbers are separated by
// semicolons. Files are read with "." and "," whatever the user's locale.
TEST(ValueListText, TypedListsTakeTheUsersSeparators) {
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ListSeparator = ';';
  TArray a;
  std::string error;
  ASSERT_TRUE(a.FromString("2,5; (0; 1; 0,5); 1.25", error, comma)) << error;
  EXPECT_EQ(a.Values(), (std::vector<double>{0, 0.5, 1, 1.25, 2.5}));
  EXPECT_EQ(a.ToString(comma), "0; 0,5; 1; 1,25; 2,5");
  TArray file;
  ASSERT_TRUE(file.FromStringF("1,5"));  // a comma between numbers, not a decimal comma
  EXPECT_EQ(file.Values(), (std::vector<double>{1, 5}));
  TDoubleSeries s;
  ASSERT_TRUE(s.FromStringF("0.5, (1, 2, 0.25)"));
  EXPECT_EQ(s.ToString(comma), "0,5; (1; 2; 0,25)");
  EXPECT_EQ(s.ToStringF(), "0.5, (1, 2, 0.25)");
}

TEST(ValueListText, ArraysFoldEqualStepsIntoRanges) {
  const struct {
    std::vector<double> values;
    const char* text;
  } cases[] = {
      {{0, 1, 2, 3}, "(0, 3, 1)"},
      {{1, 2, 3, 10, 20, 30, 40}, "1, 2, 3, (10, 40, 10)"},
      {{0, 1, 2, 3, 100}, "(0, 3, 1), 100"},
      {{0, 1, 5, 6, 7, 8}, "0, 1, (5, 8, 1)"},
      {{0, 5, 10, 11}, "0, 5, 10, 11"},
      {{}, ""},
      {{0, 0}, "0, 0"},
      {{0.12345, 1.5}, "0.1235, 1.5"},
      {{0, 0.125, 0.25, 0.375}, "(0, 0.375, 0.125)"},
      {{0, 1.0 / 3, 2.0 / 3, 1}, "(0, 1, 0.33333333)"},
      // Values that print alike are one value once read back: only the first is written, and the
      // rest is folded as it will read back (a fuzz finding of the table of offsets' stations).
      {{0, 1e-300, 8}, "0, 8"},
      {{0, 0.00001, 1, 2, 3, 4}, "(0, 4, 1)"},
  };
  for (const auto& c : cases) {
    TArray a(c.values);
    EXPECT_EQ(a.ToString(), c.text);
    EXPECT_EQ(a.ToStringF(), c.text);
  }
  TArray unsorted{0, 0, 1, 2};
  ExpectMessage("TArray.ToString - Array is not sorted or contains duplicate values",
                [&] { unsorted.ToString(); });
  TArray german{1.5, 2.5};
  EXPECT_EQ(german.ToString(TFormatSettings{',', ';'}), "1,5; 2,5");
  // The printed text reads back to the same values.
  TArray round(Parse("0.5, (1, 2, 0.25), 7"));
  TArray back(round.ToString());
  EXPECT_EQ(back.Values(), round.Values());
  // A range whose ends need more than four decimals: the values read back lie evenly between the
  // ends as written, so the step written is the one those ends give, and the text read back is
  // written again the same (the first step written was 2.57142857, the second 2.57143333; a fuzz
  // finding of the lines plan's stations).
  TArray sevenths{72.0 / 7, 90.0 / 7, 108.0 / 7, 18};
  const std::string once = sevenths.ToString();
  EXPECT_EQ(once, "(10.2857, 18, 2.57143333)");
  EXPECT_EQ(TArray(Parse(once.c_str())).ToString(), once);
}

// Ranges typed into one list with other values among theirs: the values broke into runs too
// short to fold, so that a few typed characters were written as every value (fuzz findings of
// the value lists and of the table of offsets' stations, where "(0.5, 9e5, 005)" and another
// range became 2.3 MB; the findings are seeds).
TEST(ValueListText, RangesAmongOtherValuesAreWrittenAsRanges) {
  const struct {
    const char* typed;
    const char* written;
  } cases[] = {
      // 1,800 values with a step of no four decimals, others among the first.
      {"(0.5, 9e3, 005), 7", "(0.5, 9000, 4.99972222), 7"},
      {"(0.5, 9e3, 005), (0.2, 9.5, 0.5)", "(0.2, 9.5, 0.48947368), (0.5, 9000, 4.99972222)"},
      {"4(312166, 3., , -5)7.0", "(3, 312166, 4.99996797), 47"},
      // A range whose values have more than four decimals is written with its ends in full; a
      // value that two ranges give (10000) is written by both.
      {"(0, 1e4, 1), (0, 1e4, 1.1)", "(0, 10000, 1), (1.099989000109999, 10000, 1.099989000109999)"},
      {"(0, 1e4, 2), (0, 1e4, 3), (0, 1e4, 5)",
       "(0, 10000, 2), (3.0003000300030003, 10000, 3.0003000300030007), (5, 9995, 10)"},
      // Lists that fold into few runs are written as they always were.
      {"(0, 50, 1), 50.5, (51, 100, 1)", "(0, 50, 1), 50.5, (51, 100, 1)"},
  };
  for (const auto& c : cases) {
    TArray a;
    ASSERT_TRUE(a.FromStringF(c.typed)) << c.typed;
    a.RemoveDuplicates();
    const std::string written = a.ToStringF();
    EXPECT_EQ(written, c.written) << c.typed;
    // Read back, the text gives every value to its four decimals (the ranges typed exactly, and
    // their values are read again from the same ends), and is written again the same.
    TArray back;
    ASSERT_TRUE(back.FromStringF(written));
    back.RemoveDuplicates();
    ASSERT_EQ(back.Count(), a.Count()) << c.typed;
    for (int i = 0; i < a.Count(); ++i)
      ASSERT_LE(std::fabs(back.GetValue(i) - a.GetValue(i)), 5e-5) << c.typed << " value " << i;
    EXPECT_EQ(back.ToStringF(), written) << c.typed;
  }
  // The typed ranges come back to their last bits.
  TArray typed, back;
  ASSERT_TRUE(typed.FromStringF("(0.5, 9e3, 005), 7"));
  ASSERT_TRUE(back.FromStringF(typed.ToStringF()));
  EXPECT_EQ(back.Values(), typed.Values());
}

TEST(ValueListText, SeriesKeepRangesAndDropCoveredValues) {
  TDoubleSeries s;
  ASSERT_TRUE(s.FromString("(0, 10, 2), 4, 5"));
  EXPECT_EQ(s.ToString(), "(0, 10, 2), 5");
  ASSERT_TRUE(s.FromString("3, 1.00001, 1.00002, (0.5, 2, 0.5)"));
  EXPECT_EQ(s.ToString(), "(0.5, 2, 0.5), 3"); // just above grid points: covered by the range
  ASSERT_TRUE(s.FromString("1.49999, (0.5, 2, 0.5)"));
  EXPECT_EQ(s.ToString(), "(0.5, 2, 0.5), 1.5"); // just below: kept (printed to four decimals)
  ASSERT_TRUE(s.FromString("2, 1.12341, 1.12342"));
  EXPECT_EQ(s.ToString(), "1.1234, 2"); // agree to four decimals: only the first kept
  ASSERT_TRUE(s.FromString("1, 2, (3, 10, 0.5)"));
  EXPECT_EQ(s.ToStringF(), "1, 2, (3, 10, 0.5)");
  ASSERT_TRUE(s.FromString("(0, 1, 0)")); // a zero step is kept as typed and covers nothing
  ASSERT_TRUE(s.FromString("(0, 1, 0), 0"));
  EXPECT_EQ(s.ToString(), "(0, 1, 0), 0");
  TArray a(s);
  EXPECT_EQ(a.Values(), std::vector<double>{0});
  ASSERT_TRUE(s.FromString("(10, 1, -3), 4, 2"));
  TArray b(s);
  EXPECT_EQ(b.Values(), (std::vector<double>{1, 2, 4, 7, 10}));
}

TEST(DoubleArray, AddByParameters) {
  TArray a{99};
  TDoubleArrayParameters p;
  p.Options = DoubleArrayOption(poClear) | DoubleArrayOption(poStart) | DoubleArrayOption(poEnd) |
              DoubleArrayOption(poStep);
  p.StartValue = 0;
  p.EndValue = 1;
  p.StepValue = 0.25;
  a.Add(p);
  EXPECT_EQ(a.Values(), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  p.Options |= DoubleArrayOption(poZero);
  p.StartValue = 0.3;
  p.EndValue = 0.9;
  p.StepValue = 0.5;
  a.Add(p); // multiples of the step from one beyond the start to one beyond the end
  EXPECT_EQ(a.Values(), (std::vector<double>{0, 0.5, 1, 1.5}));
  p.Options = DoubleArrayOption(poSingle) | DoubleArrayOption(poStart);
  p.StartValue = 4;
  a.Add(p);
  EXPECT_EQ(a.Last(), 4);
  p.Options = DoubleArrayOption(poEnd);
  a.Add(p);
  EXPECT_EQ(a.Count(), 5);
  // A step that cannot reach the end is an error, not an endless loop.
  p.Options = DoubleArrayOption(poStart) | DoubleArrayOption(poEnd) | DoubleArrayOption(poStep);
  p.StartValue = 0;
  p.EndValue = 1;
  for (double step : {0.0, -1.0, std::nan("")}) {
    p.StepValue = step;
    EXPECT_THROW(a.Add(p), Exception) << step;
  }
  p.StartValue = 1e20;
  p.EndValue = 2e20;
  p.StepValue = 1; // too small to move the value
  EXPECT_THROW(a.Add(p), Exception);
  p.Options |= DoubleArrayOption(poZero);
  p.StepValue = 0;
  EXPECT_THROW(a.Add(p), Exception);
}

TEST(DoubleArray, ListOperations) {
  TArray a;
  EXPECT_EQ(a.GetValue(5), 0.0);
  EXPECT_EQ(a.Count(), 6);
  EXPECT_THROW(a.GetValue(-1), Exception);
  a.Clear();
  a.SetValue(2, 7);
  EXPECT_EQ(a.Values(), (std::vector<double>{0, 0, 7}));
  a.Insert(0, -1);
  a.Delete(1);
  EXPECT_EQ(a.Values(), (std::vector<double>{-1, 0, 7}));
  EXPECT_THROW(a.Insert(5, 1), Exception);
  EXPECT_EQ(a.First(), -1);
  EXPECT_EQ(a.Last(), 7);
  EXPECT_EQ(a.IndexOf(7), 2);
  EXPECT_FALSE(a.Contains(7.0000001));
  a.RemoveValues(0, 1);
  EXPECT_EQ(a.Values(), std::vector<double>{7});
  a.Clear();
  EXPECT_THROW(a.First(), Exception);
  EXPECT_EQ(a.Max(), -1e33);
  EXPECT_EQ(a.Min(), 1e33);
  EXPECT_EQ(a.Mean(), 0);
  EXPECT_EQ(a.SD(), -1);
  a.Add(1, 2, 0.5);
  a.Add(5, 1, 0);
  a.Add(1, 2, -1);
  EXPECT_EQ(a.Values(), (std::vector<double>{1, 1.5, 2, 5}));
  std::unique_ptr<TArray> copy = a.Copy();
  copy->Add(std::nan(""));
  copy->Add(0);
  copy->Sort();
  EXPECT_EQ(copy->First(), 0);
  EXPECT_TRUE(std::isnan(copy->Last()));
  double sum = 0;
  a.Analyse([&](double x) { sum += x; });
  EXPECT_EQ(sum, 9.5);
  double total = 0;
  for (double x : a)
    total += x;
  EXPECT_EQ(total, 9.5);
}

TEST(DoubleArray, Statistics) {
  TArray a{1, 2, 3, 4};
  EXPECT_DOUBLE_EQ(a.SD(), std::sqrt(5.0 / 3.0));
  EXPECT_DOUBLE_EQ(a.Mean(), 2.5);
  EXPECT_TRUE(std::isnan(TArray{3}.SD()));
  TArray ten{10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_DOUBLE_EQ(ten.MeanUpper(3), (10 + 9 + 8 + 7) / 4.0);
  EXPECT_THROW(ten.MeanUpper(1), Exception);
  EXPECT_THROW(ten.MeanUpper(0), Exception);
  TArray d{1, 1.05, 1.2, 1.2};
  TArray e = d;
  d.RemoveDuplicates(0.1);
  EXPECT_EQ(d.Values(), (std::vector<double>{1, 1.2}));
  e.RemoveDuplicates();
  EXPECT_EQ(e.Values(), (std::vector<double>{1, 1.05, 1.2}));
}

TEST(ValueListText, WrittenAndReadWithPointsInACommaLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
  TArray a{0.5, 1.25, 2.5};
  const std::string text = a.ToString();
  TDoubleSeries s;
  const bool parsed = s.FromString("0.5, (1, 2, 0.25)");
  const std::string series = s.ToStringF();
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(text, "0.5, 1.25, 2.5");
  EXPECT_TRUE(parsed);
  EXPECT_EQ(series, "0.5, (1, 2, 0.25)");
}

TEST(DoubleArray, SavesFixedDecimalsWhateverTheLocale) {
  const std::string name = (std::filesystem::temp_directory_path() /
                            ("hulvane_array_" + std::to_string(::getpid()) + ".txt"))
                               .string();
  TArray{1.5, -2}.SaveToFile(name);
  const std::string text = ReadFile(name);
  std::filesystem::remove(name);
  EXPECT_EQ(text, "[TArray]\nNumbers=2\n1.5000000000\n-2.0000000000\n");
  EXPECT_THROW(TArray{1}.SaveToFile("/nonexistent-dir/x.txt"), Exception);
}

// A series of a hundred thousand values was assigned with a search of the list for every value.
TEST(DoubleArray, AssignsALongSeriesInNLogN) {
  TDoubleSeries s;
  ASSERT_TRUE(s.FromString("(3,21216,.2)"));
  const auto start = TProcessClock::now();
  TArray a(s);
  EXPECT_LT(TProcessClock::now() - start, std::chrono::seconds(1));
  ASSERT_EQ(a.Count(), 106066);
  EXPECT_EQ(a.First(), 3);
  EXPECT_EQ(a.Last(), 21216);
  // Values met twice are kept once, whichever items they come from.
  ASSERT_TRUE(s.FromString("(0, 4, 2), (1, 3, 1), 7"));
  TArray b(s);
  EXPECT_EQ(b.Values(), (std::vector<double>{0, 1, 2, 3, 4, 7}));
}

// Erasing repeats one by one from the middle of a long list cost the square of its length.
TEST(DoubleArray, RemovesManyRepeatsInOnePass) {
  std::vector<double> values;
  for (int i = 0; i < 200000; ++i)
    values.push_back(i / 2);
  TArray a(values), b(values);
  const auto start = TProcessClock::now();
  a.RemoveDuplicates();
  b.RemoveDuplicates(1.5); // each value against the last one kept: 0, 2, 4, ...
  EXPECT_LT(TProcessClock::now() - start, std::chrono::seconds(1));
  ASSERT_EQ(a.Count(), 100000);
  EXPECT_EQ(a.Last(), 99999);
  ASSERT_EQ(b.Count(), 50000);
  EXPECT_EQ(b.GetValue(1), 2);
}

// Each single value was found by reading the whole text again: a saved list of twenty thousand
// uneven stations took minutes to read back.
TEST(ValueListText, LongListsOfSingleValuesReadInOnePass) {
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += std::to_string(i) + ".25,\t";
  text += "7";
  TArray a;
  const auto start = TProcessClock::now();
  ASSERT_TRUE(a.FromString(text));
  EXPECT_LT(TProcessClock::now() - start, std::chrono::seconds(1));
  ASSERT_EQ(a.Count(), 20001);
  EXPECT_EQ(a.GetValue(7), 7);
  std::string error;
  EXPECT_FALSE(TDoubleArray::Validate(text + " 1 x", error));
  EXPECT_EQ(error, "Value is not a number (x)");
}

} // namespace
} // namespace hulvane
