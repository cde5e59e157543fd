#pragma once
// The entity list's look-up tables: the entities by serial id and by name (letter case ignored),
// and, for every name stem, which numbered names of that stem are taken, so that the next free
// name of a numbered series is found without walking the series. The list keeps the tables in
// step with its entities; the tables only read the entities' names and serial ids.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/SerialIdTable.h"

namespace hulvane {

class TGeometry;

class TGeometryNameIndex {
public:
  // A name as the tables compare it: every letter in lower case.
  static std::string Key(std::string_view AName);

  void Clear();
  // Room for ACount entities in all, so that a large file read into the list does not rebuild
  // the tables over and over as they fill.
  void Reserve(size_t ACount);
  // The entity joins under its present name.
  void Insert(TGeometry& AGeometry);
  // The entity leaves; nothing when it is not indexed.
  void Erase(const TGeometry* AGeometry);
  // The entity is filed again under its present name; nothing when it is not indexed.
  void Rename(TGeometry& AGeometry);

  bool Contains(const TGeometry* AGeometry) const { return FIdOf.count(AGeometry) != 0; }
  // The serial ids of the entities that act on other entities' invalidation, in joining order.
  const std::vector<uint64_t>& InvalidationListeners() const { return FListeners; }
  // The serial ids of the entities that act on the list-wide notices, in joining order (the
  // list's order, once OrderNoticeListeners has followed a move); 0 stands where one left.
  const std::vector<uint64_t>& NoticeListeners() const { return FNoticeListeners; }
  bool IsNoticeListener(const TGeometry& AGeometry) const;
  // The notice listeners put in the order of AList (the list's entities).
  template <typename TList> void OrderNoticeListeners(const TList& AList) {
    std::vector<uint64_t> Ordered;
    Ordered.reserve(FNoticeListeners.size() - FLeftNoticeListeners);
    for (const auto& G : AList)
      if (IsNoticeListener(*G)) TakeNoticeSlot(*G, Ordered);
    FNoticeListeners.swap(Ordered);
    FLeftNoticeListeners = 0;
  }
  // The indexed entities the list has to ask whether they require purging: all but those that
  // need it only without an extent (PurgedOnlyWithoutExtent) and have one.
  size_t PurgeCandidates() const { return FPurgeCandidates; }
  // The entity's cached bounds gained or lost their extent; nothing when it is not indexed here.
  void ExtentChanged(const TGeometry& AGeometry);
  TGeometry* BySerialId(uint64_t AId) const;
  // Starts bringing the id's entry into the cache (a look-up soon after waits less).
  void PrefetchSerialId(uint64_t AId) const { FById.Prefetch(AId); }
  // The entities of that name (any letter case), in no particular order; empty for "".
  const std::vector<TGeometry*>& Holders(const std::string& AName) const;
  // The name itself when no entity but AExcept has it, else the first name of its numbered
  // series (as the name's trailing number is incremented) that none but AExcept has.
  std::string UniqueName(const std::string& AName, const TGeometry* AExcept);

private:
  // Numbers taken in a stem's series: runs of consecutive numbers, first → last.
  using TRuns = std::map<uint64_t, uint64_t>;
  // A numbered name: the stem (name without its trailing digits) and the number, when the
  // digits are written without leading zeros and fit the table's range.
  struct TNumbered {
    std::string Stem;
    uint64_t Number = 0;
  };
  static bool SplitNumbered(const std::string& AKey, TNumbered& ANumbered);
  bool Taken(const std::string& AKey, const TGeometry* AExcept) const;
  void AddKey(TGeometry* AGeometry, const std::string& AKey);
  void RemoveKey(TGeometry* AGeometry, const std::string& AKey);
  void AddNumber(const TNumbered& ANumbered);
  void RemoveNumber(const TNumbered& ANumbered);
  // The first number from AFrom on that the stem's series has free.
  uint64_t FirstFree(const std::string& AStem, uint64_t AFrom) const;

  // The key an indexed entity is filed under; nullptr when it is not indexed.
  const std::string* KeyOf(const TGeometry* AGeometry) const;

  // An entity as the id table holds it: the entity and the key it is filed under. Renames and
  // look-ups by id (one per undo record) go through this table, which keeps entities made one
  // after another side by side; the map by address only answers whether an address is indexed.
  struct TIndexed {
    TGeometry* Geometry = nullptr;
    std::string Key;
  };
  // Files the entity's id at the end of AListeners and remembers its place there.
  static void TakeNoticeSlot(const TGeometry& AGeometry, std::vector<uint64_t>& AListeners);
  // Drops the ids of the listeners that left once they are half of the vector.
  void CompactNoticeListeners();
  std::unordered_map<const TGeometry*, uint64_t> FIdOf;
  std::unordered_map<std::string, std::vector<TGeometry*>> FHolders;
  std::unordered_map<std::string, TRuns> FRuns;
  TSerialIdTable<TIndexed> FById;
  std::vector<uint64_t> FListeners;
  std::vector<uint64_t> FNoticeListeners;
  size_t FLeftNoticeListeners = 0;
  size_t FPurgeCandidates = 0;
  int FUnnamed = 0;
};

} // namespace hulvane
