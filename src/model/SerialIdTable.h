#pragma once
// A table keyed by entity serial ids (never 0), held in one flat array with linear probing.
// A document's entities are looked up by id for every undo record and every held invalidation;
// a node-based map costs a cache miss for the bucket and another for the node on each look-up,
// and a malloc per insertion. An id's home slot is the top bits of the id times the golden ratio
// (Fibonacci hashing): consecutive ids, as the entities of one file or one operation get, spread
// evenly over the table instead of filling runs of adjacent slots, where an id whose home lies in
// another run's span would walk to its end and every look-up of a large document would cost in
// proportion to its size. Strides and scattered ids spread as well.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace hulvane {

template <typename TValue> class TSerialIdTable {
public:
  size_t Size() const { return FCount; }
  bool Empty() const { return FCount == 0; }

  // The value of the id; nullptr when it is not there (or the id is 0).
  TValue* Find(uint64_t AId) {
    if (AId == 0 || FSlots.empty()) return nullptr;
    for (size_t I = Home(AId);; I = (I + 1) & Mask()) {
      if (FSlots[I].Id == AId) return &FSlots[I].Value;
      if (FSlots[I].Id == 0) return nullptr;
    }
  }
  const TValue* Find(uint64_t AId) const { return const_cast<TSerialIdTable*>(this)->Find(AId); }

  // Adds the id with the value; false (the table unchanged) when the id is there already or is 0.
  bool Insert(uint64_t AId, TValue AValue) {
    if (AId == 0) return false;
    if (2 * (FCount + 1) > FSlots.size()) Grow(FSlots.empty() ? 16 : 2 * FSlots.size());
    size_t I = Home(AId);
    for (; FSlots[I].Id != 0; I = (I + 1) & Mask())
      if (FSlots[I].Id == AId) return false;
    FSlots[I] = {AId, std::move(AValue)};
    ++FCount;
    return true;
  }

  // Sets the id's value, adding the id when it is not there.
  void Set(uint64_t AId, TValue AValue) {
    if (TValue* Present = Find(AId))
      *Present = std::move(AValue);
    else
      Insert(AId, std::move(AValue));
  }

  // Starts bringing the id's slot into the cache, so that a look-up soon after waits less.
  void Prefetch(uint64_t AId) const {
    if (!FSlots.empty()) __builtin_prefetch(&FSlots[Home(AId)]);
  }

  // Removes the id; false when it was not there.
  bool Erase(uint64_t AId) {
    if (AId == 0 || FSlots.empty()) return false;
    size_t Hole = Home(AId);
    for (;; Hole = (Hole + 1) & Mask()) {
      if (FSlots[Hole].Id == AId) break;
      if (FSlots[Hole].Id == 0) return false;
    }
    // The entries after the hole that may stand in it move back, so that no search stops short
    // at an empty slot before its id.
    for (size_t J = (Hole + 1) & Mask(); FSlots[J].Id != 0; J = (J + 1) & Mask()) {
      const size_t H = Home(FSlots[J].Id);
      if (((J - H) & Mask()) >= ((J - Hole) & Mask())) {
        FSlots[Hole] = std::move(FSlots[J]);
        FSlots[J] = TSlot{};
        Hole = J;
      }
    }
    FSlots[Hole] = TSlot{};
    --FCount;
    return true;
  }

  // Room for ACount ids without growing on the way (a file about to be read knows roughly how
  // many entities it brings; each growth moves every entry held).
  void Reserve(size_t ACount) {
    size_t Slots = FSlots.empty() ? 16 : FSlots.size();
    while (Slots < 2 * ACount) Slots *= 2;
    if (Slots > FSlots.size()) Grow(Slots);
  }

  // The most slots any held id's look-up walks past its home slot: what a look-up costs at worst.
  size_t LongestProbe() const {
    size_t Longest = 0;
    for (size_t I = 0; I < FSlots.size(); ++I)
      if (FSlots[I].Id != 0) Longest = std::max(Longest, (I - Home(FSlots[I].Id)) & Mask());
    return Longest;
  }

  // Empties the table and gives its memory back, so that emptying after a large update does not
  // make every later small one sweep a large array.
  void Clear() {
    std::vector<TSlot>().swap(FSlots);
    FCount = 0;
  }

private:
  struct TSlot {
    uint64_t Id = 0;
    TValue Value{};
  };

  size_t Mask() const { return FSlots.size() - 1; }
  size_t Home(uint64_t AId) const {
    return static_cast<size_t>((AId * 0x9E3779B97F4A7C15ull) >> (64 - FBits));
  }
  // ASlots: a power of two.
  void Grow(size_t ASlots) {
    std::vector<TSlot> Old;
    Old.swap(FSlots);
    FSlots.resize(ASlots);
    FBits = 0;
    while ((size_t{1} << FBits) < FSlots.size()) ++FBits;
    FCount = 0;
    for (TSlot& S : Old)
      if (S.Id != 0) Insert(S.Id, std::move(S.Value));
  }

  std::vector<TSlot> FSlots;
  size_t FCount = 0;
  // The table holds 2^FBits slots.
  unsigned FBits = 0;
};

} // namespace hulvane
