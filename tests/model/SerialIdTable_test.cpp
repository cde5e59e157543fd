#include "model/SerialIdTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace hulvane;

// Runs the same insertions, value changes and removals on the table and on a standard map, with
// room reserved on the way, and after every step of 97 compares every id ever used (present or removed) and the size.
void CompareWithAMap(const std::vector<uint64_t>& Ids, unsigned Seed) {
  TSerialIdTable<std::string> Table;
  std::unordered_map<uint64_t, std::string> Map;
  std::mt19937_64 Random(Seed);
  auto Check = [&](size_t Step) {
    ASSERT_EQ(Table.Size(), Map.size()) << "step " << Step;
    for (uint64_t Id : Ids) {
      const auto It = Map.find(Id);
      const std::string* Found = Table.Find(Id);
      if (It == Map.end()) {
        ASSERT_EQ(Found, nullptr) << "id " << Id << " step " << Step;
      } else {
        ASSERT_NE(Found, nullptr) << "id " << Id << " step " << Step;
        ASSERT_EQ(*Found, It->second) << "id " << Id;
      }
    }
  };
  for (size_t Step = 0; Step < 4 * Ids.size(); ++Step) {
    const uint64_t Id = Ids[Random() % Ids.size()];
    switch (Random() % 4) {
      case 0:
      case 1: {
        const std::string Value = "v" + std::to_string(Step);
        EXPECT_EQ(Table.Insert(Id, Value), Map.emplace(Id, Value).second) << Id;
        break;
      }
      case 2:
        Table.Set(Id, "s" + std::to_string(Step));
        Map[Id] = "s" + std::to_string(Step);
        break;
      default:
        EXPECT_EQ(Table.Erase(Id), Map.erase(Id) == 1) << Id;
    }
    // Room made ahead (a file about to be read) moves every entry held; room already there is
    // left alone.
    if (Step == Ids.size()) Table.Reserve(8 * Ids.size());
    if (Step == 2 * Ids.size()) Table.Reserve(Ids.size() / 4);
    if (Step % 97 == 0 || Step == Ids.size() || Step == 2 * Ids.size()) Check(Step);
  }
  Check(4 * Ids.size());
  // Emptied, the table is as new.
  Table.Clear();
  EXPECT_TRUE(Table.Empty());
  for (uint64_t Id : Ids) EXPECT_EQ(Table.Find(Id), nullptr);
  EXPECT_TRUE(Table.Insert(Ids.front(), "again"));
  EXPECT_EQ(*Table.Find(Ids.front()), "again");
}

TEST(SerialIdTable, KeepsStepWithAMapForEveryPatternOfIds) {
  struct TCase {
    const char* Name;
    std::function<uint64_t(size_t)> Id;
  };
  std::mt19937_64 Random(7);
  std::vector<uint64_t> Scattered(600);
  for (uint64_t& Id : Scattered) Id = Random() | 1;
  const std::vector<TCase> Cases = {
      {"consecutive", [](size_t I) { return 1 + I; }},
      {"every other", [](size_t I) { return 1000 + 2 * I; }},
      // Strides as wide as the table at its sizes: every id of the same place in its window.
      {"stride 1024", [](size_t I) { return 1 + 1024 * I; }},
      {"stride 65536", [](size_t I) { return 5 + (uint64_t{1} << 16) * I; }},
      {"high ids", [](size_t I) { return ~uint64_t{0} - 3 * I; }},
      {"random", [&](size_t I) { return Scattered[I]; }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<uint64_t> Ids;
    for (size_t I = 0; I < 600; ++I) Ids.push_back(C.Id(I));
    CompareWithAMap(Ids, 11);
  }
}

// A look-up costs the same in a large document as in a small one: consecutive ids (the entities
// of one file or one operation), from any first id and in any number, and two interleaved runs of
// them (old entities and new ones) sit at or next to their home slots; scattered ids stay within
// a short walk.
TEST(SerialIdTable, LookUpsWalkFewSlotsWhateverTheIdsAndTheirNumber) {
  struct TCase {
    const char* Name;
    std::function<uint64_t(size_t)> Id;
    size_t Limit;
  };
  std::mt19937_64 Random(5);
  std::vector<TCase> Cases;
  for (uint64_t First : {uint64_t{1}, uint64_t{60000}, uint64_t{2050001}, uint64_t{(1u << 20) - 777}, uint64_t{123456789}})
    Cases.push_back({"consecutive", [First](size_t I) { return First + I; }, 4});
  Cases.push_back({"two runs", [](size_t I) { return I % 2 != 0 ? 1 + I / 2 : 1000000 + I / 2; }, 4});
  Cases.push_back({"stride 65536", [](size_t I) { return 5 + (uint64_t{1} << 16) * I; }, 16});
  Cases.push_back({"random", [&](size_t) { return Random() | 1; }, 64});
  for (const TCase& C : Cases)
    for (size_t N : {1000, 10000, 50000}) {
      TSerialIdTable<bool> Table;
      for (size_t I = 0; I < N; ++I) Table.Insert(C.Id(I), true);
      ASSERT_EQ(Table.Size(), N) << C.Name;
      EXPECT_LE(Table.LongestProbe(), C.Limit) << C.Name << " from " << C.Id(0) << ", " << N << " ids";
    }
}

TEST(SerialIdTable, IdZeroIsNeverHeld) {
  TSerialIdTable<int> Table;
  EXPECT_FALSE(Table.Insert(0, 1));
  EXPECT_EQ(Table.Find(0), nullptr);
  EXPECT_FALSE(Table.Erase(0));
  EXPECT_FALSE(Table.Erase(5));
  EXPECT_TRUE(Table.Empty());
}

} // namespace
