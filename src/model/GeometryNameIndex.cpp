/*
 * Files entities by address, serial id and name key, and keeps the taken numbers of a name stem as
 * runs of consecutive values. Insert, Erase and Rename lead into AddKey and RemoveKey, which
 * change the runs when a key gains its first holder or loses its last; UniqueName reads the runs
 * to find a free number in one look-up. Removal works with the key stored at filing time, so
 * Rename has to follow a change of name. Flags and a listener slot sit in the entity itself and
 * must move together with the counters here.
 */
#include "model/GeometryNameIndex.h"

#include <algorithm>

#include "foundation/ZtWinTools.h"
#include "model/Geometry.h"

namespace hulvane {

namespace {

// Numbers of more digits than this are left to the plain walk of the series (no sum overflows).
constexpr size_t MaxIndexedDigits = 18;
// The smallest number of 19 digits. Keys from here on are not in the runs, so a free number this
// large still has to be checked by name.
constexpr uint64_t FirstUnindexedNumber = 1'000'000'000'000'000'000ULL;

bool IsAsciiDigit(char C) { return C >= '0' && C <= '9'; }

size_t TrailingDigitsStart(std::string_view AName) {
  size_t Split = AName.size();
  while (Split > 0 && IsAsciiDigit(AName[Split - 1])) --Split;
  return Split;
}

} // namespace

// Folds A to Z and leaves other bytes as they are, so accented letters stay case-sensitive. The
// length does not change.
std::string TGeometryNameIndex::Key(std::string_view AName) {
  std::string Result(AName);
  for (char& C : Result)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Result;
}

// "line12" gives the stem "line" and 12, "12" an empty stem and 12; "line", "line0" and "line012"
// are refused and leave ANumbered untouched.
bool TGeometryNameIndex::SplitNumbered(const std::string& AKey, TNumbered& ANumbered) {
  const size_t Split = TrailingDigitsStart(AKey);
  const size_t Digits = AKey.size() - Split;
  // Only the form the series produces (no leading zero, no bare 0) can be one of its names.
  if (Digits == 0 || Digits > MaxIndexedDigits || AKey[Split] == '0') return false;
  ANumbered.Stem = AKey.substr(0, Split);
  ANumbered.Number = 0;
  for (size_t I = Split; I < AKey.size(); ++I) ANumbered.Number = ANumbered.Number * 10 + (AKey[I] - '0');
  return true;
}

void TGeometryNameIndex::Clear() {
  // The entities indexed are all alive (the list lets go of an entity before freeing it): they
  // forget the index, which no longer counts them.
  for (const auto& Indexed : FIdOf) Indexed.first->FIndexed = false;
  FIdOf.clear();
  FHolders.clear();
  FRuns.clear();
  FById.Clear();
  FListeners.clear();
  FNoticeListeners.clear();
  FLeftNoticeListeners = 0;
  FPurgeCandidates = 0;
  FUnnamed = 0;
}

void TGeometryNameIndex::Reserve(size_t ACount) {
  FIdOf.reserve(ACount);
  FHolders.reserve(ACount);
  FById.Reserve(ACount);
}

void TGeometryNameIndex::Insert(TGeometry& AGeometry) {
  if (Contains(&AGeometry)) return;
  const std::string K = Key(AGeometry.GetName());
  FIdOf.emplace(&AGeometry, AGeometry.SerialId());
  FById.Set(AGeometry.SerialId(), TIndexed{&AGeometry, K});
  if (AGeometry.ActsOnInvalidations()) FListeners.push_back(AGeometry.SerialId());
  AGeometry.FIndexed = true;
  // The answer is stored because Erase must undo exactly what was filed here, whatever the entity
  // would answer by then.
  AGeometry.FIsNoticeListener = AGeometry.ActsOnListNotices();
  if (AGeometry.FIsNoticeListener) TakeNoticeSlot(AGeometry, FNoticeListeners);
  AGeometry.FPurgeWatched = AGeometry.PurgedOnlyWithoutExtent();
  AGeometry.FPurgeCandidate = !AGeometry.FPurgeWatched || !AGeometry.BoundsHaveExtent();
  if (AGeometry.FPurgeCandidate) ++FPurgeCandidates;
  AddKey(&AGeometry, K);
}

void TGeometryNameIndex::TakeNoticeSlot(const TGeometry& AGeometry, std::vector<uint64_t>& AListeners) {
  AGeometry.FNoticeSlot = static_cast<uint32_t>(AListeners.size());
  AListeners.push_back(AGeometry.SerialId());
}

bool TGeometryNameIndex::IsNoticeListener(const TGeometry& AGeometry) const {
  // Erase clears FIndexed but leaves FIsNoticeListener set, so both are tested.
  return AGeometry.FIndexed && AGeometry.FIsNoticeListener;
}

void TGeometryNameIndex::ExtentChanged(const TGeometry& AGeometry) {
  if (!AGeometry.FIndexed || !AGeometry.FPurgeWatched) return;
  const bool Candidate = !AGeometry.BoundsHaveExtent();
  if (Candidate == static_cast<bool>(AGeometry.FPurgeCandidate)) return;
  AGeometry.FPurgeCandidate = Candidate;
  if (Candidate)
    ++FPurgeCandidates;
  else
    --FPurgeCandidates;
}

void TGeometryNameIndex::CompactNoticeListeners() {
  // With 10 slots nothing moves until 5 listeners have gone; waiting like this spreads the cost of
  // a rebuild over many departures.
  if (FLeftNoticeListeners == 0 || 2 * FLeftNoticeListeners < FNoticeListeners.size()) return;
  std::vector<uint64_t> Kept;
  Kept.reserve(FNoticeListeners.size() - FLeftNoticeListeners);
  // Find is dereferenced untested: an id other than 0 must still have its entry, which holds
  // because Erase zeroes the slot before coming here.
  for (const uint64_t Id : FNoticeListeners)
    if (Id != 0) TakeNoticeSlot(*FById.Find(Id)->Geometry, Kept);
  FNoticeListeners.swap(Kept);
  FLeftNoticeListeners = 0;
}

void TGeometryNameIndex::Erase(const TGeometry* AGeometry) {
  const auto It = FIdOf.find(AGeometry);
  if (It == FIdOf.end()) return;
  // The entity is still alive (it is freed after it leaves): what the index keeps in it is read
  // and cleared.
  auto* G = const_cast<TGeometry*>(AGeometry);
  const uint64_t Id = It->second;
  if (TIndexed* Held = FById.Find(Id); Held != nullptr && Held->Geometry == AGeometry) {
    RemoveKey(G, Held->Key);
    FById.Erase(Id);
  }
  if (const auto Listener = std::find(FListeners.begin(), FListeners.end(), Id); Listener != FListeners.end())
    FListeners.erase(Listener);
  FIdOf.erase(It);
  if (G->FIndexed) {
    if (G->FIsNoticeListener) {
      // Zeroed rather than erased: the slots stored in the other listeners are positions and must
      // not shift.
      FNoticeListeners[G->FNoticeSlot] = 0;
      ++FLeftNoticeListeners;
    }
    if (G->FPurgeCandidate) --FPurgeCandidates;
    G->FIndexed = false;
    CompactNoticeListeners();
  }
}

void TGeometryNameIndex::Rename(TGeometry& AGeometry) {
  TIndexed* Held = FById.Find(AGeometry.SerialId());
  if (Held == nullptr || Held->Geometry != &AGeometry) return;
  std::string K = Key(AGeometry.GetName());
  if (K == Held->Key) return;
  RemoveKey(&AGeometry, Held->Key);
  AddKey(&AGeometry, K);
  Held->Key = std::move(K);
}

const std::string* TGeometryNameIndex::KeyOf(const TGeometry* AGeometry) const {
  const auto It = FIdOf.find(AGeometry);
  if (It == FIdOf.end()) return nullptr;
  const TIndexed* Held = FById.Find(It->second);
  return Held != nullptr && Held->Geometry == AGeometry ? &Held->Key : nullptr;
}

TGeometry* TGeometryNameIndex::BySerialId(uint64_t AId) const {
  const TIndexed* Held = FById.Find(AId);
  return Held != nullptr ? Held->Geometry : nullptr;
}

// The reference leads into the table: its contents follow later changes, and it dangles once the
// last holder leaves.
const std::vector<TGeometry*>& TGeometryNameIndex::Holders(const std::string& AName) const {
  static const std::vector<TGeometry*> None;
  if (AName.empty()) return None;
  const auto It = FHolders.find(Key(AName));
  return It != FHolders.end() ? It->second : None;
}

void TGeometryNameIndex::AddKey(TGeometry* AGeometry, const std::string& AKey) {
  if (AKey.empty()) {
    ++FUnnamed;
    return;
  }
  std::vector<TGeometry*>& Bucket = FHolders[AKey];
  Bucket.push_back(AGeometry);
  TNumbered Numbered;
  if (Bucket.size() == 1 && SplitNumbered(AKey, Numbered)) AddNumber(Numbered);
}

void TGeometryNameIndex::RemoveKey(TGeometry* AGeometry, const std::string& AKey) {
  if (AKey.empty()) {
    --FUnnamed;
    return;
  }
  const auto It = FHolders.find(AKey);
  if (It == FHolders.end()) return;
  std::vector<TGeometry*>& Bucket = It->second;
  const auto At = std::find(Bucket.begin(), Bucket.end(), AGeometry);
  if (At == Bucket.end()) return;
  *At = Bucket.back();
  Bucket.pop_back();
  if (!Bucket.empty()) return;
  // Empty buckets are not kept, because Taken calls front() on a bucket it finds. AKey is read
  // again below, so it must not refer to the map's own key.
  FHolders.erase(It);
  TNumbered Numbered;
  if (SplitNumbered(AKey, Numbered)) RemoveNumber(Numbered);
}

// N must not be in a run yet. With runs 1-3 and 5-7, adding 4 stretches the first to 1-7 and drops
// the second; adding 9 starts 9-9.
void TGeometryNameIndex::AddNumber(const TNumbered& ANumbered) {
  TRuns& Runs = FRuns[ANumbered.Stem];
  const uint64_t N = ANumbered.Number;
  auto Next = Runs.upper_bound(N);
  const bool JoinsNext = Next != Runs.end() && Next->first == N + 1;
  if (Next != Runs.begin()) {
    auto Previous = std::prev(Next);
    if (Previous->second + 1 == N) {
      Previous->second = JoinsNext ? Next->second : N;
      if (JoinsNext) Runs.erase(Next);
      return;
    }
  }
  const uint64_t Last = JoinsNext ? Next->second : N;
  if (JoinsNext) Runs.erase(Next);
  Runs.emplace(N, Last);
}

void TGeometryNameIndex::RemoveNumber(const TNumbered& ANumbered) {
  const auto Stem = FRuns.find(ANumbered.Stem);
  if (Stem == FRuns.end()) return;
  TRuns& Runs = Stem->second;
  const uint64_t N = ANumbered.Number;
  auto Run = Runs.upper_bound(N);
  if (Run == Runs.begin()) return;
  --Run;
  // Copied before the erase. Taking 4 from 1-7 leaves 1-3 and 5-7; taking 1 leaves 2-7, and the
  // test against First keeps an empty front part from being filed.
  const uint64_t First = Run->first, Last = Run->second;
  if (Last < N) return;
  Runs.erase(Run);
  if (First < N) Runs.emplace(First, N - 1);
  if (N < Last) Runs.emplace(N + 1, Last);
  if (Runs.empty()) FRuns.erase(Stem);
}

// AStem is a lower-case key. With runs 1-3 and 5-7, asking from 2 gives 4, from 4 gives 4 and from
// 6 gives 8.
uint64_t TGeometryNameIndex::FirstFree(const std::string& AStem, uint64_t AFrom) const {
  const auto Stem = FRuns.find(AStem);
  if (Stem == FRuns.end()) return AFrom;
  const TRuns& Runs = Stem->second;
  auto Run = Runs.upper_bound(AFrom);
  if (Run == Runs.begin()) return AFrom;
  --Run;
  // Runs are kept apart by at least one free number, so the one after a run is free.
  return Run->second >= AFrom ? Run->second + 1 : AFrom;
}

bool TGeometryNameIndex::Taken(const std::string& AKey, const TGeometry* AExcept) const {
  if (AKey.empty()) {
    const std::string* ExceptKey = AExcept != nullptr ? KeyOf(AExcept) : nullptr;
    const bool ExceptUnnamed = ExceptKey != nullptr && ExceptKey->empty();
    return FUnnamed - (ExceptUnnamed ? 1 : 0) > 0;
  }
  const auto It = FHolders.find(AKey);
  if (It == FHolders.end()) return false;
  // An entity is filed once under its key, so a second holder is someone other than AExcept; with
  // AExcept nullptr a single holder is enough.
  return It->second.size() > 1 || It->second.front() != AExcept;
}

std::string TGeometryNameIndex::UniqueName(const std::string& AName, const TGeometry* AExcept) {
  if (!Taken(Key(AName), AExcept)) return AName;
  // The series IncrementName walks: the text before the trailing number, then the number plus
  // one, two, … without leading zeros; an empty name starts at "Name1".
  const size_t Split = TrailingDigitsStart(AName);
  const std::string Stem = AName.empty() ? std::string("Name") : AName.substr(0, Split);
  std::string Digits = AName.substr(Split);
  // For "Line000" no other digit is found and min turns npos into the length, so all the zeros go
  // and the series starts at 1.
  Digits.erase(0, std::min(Digits.find_first_not_of('0'), Digits.size()));
  std::string Candidate;
  // Up to 17 digits, so that the number plus one still has at most 18 and lies in the indexed
  // range.
  if (Digits.size() < MaxIndexedDigits) {
    uint64_t Number = 0;
    for (char C : Digits) Number = Number * 10 + static_cast<uint64_t>(C - '0');
    // The entity being renamed does not count: it leaves the tables while the series is read.
    const std::string* Indexed = AExcept != nullptr ? KeyOf(AExcept) : nullptr;
    const std::string ExceptKey = Indexed != nullptr ? *Indexed : std::string();
    auto* ExceptGeometry = const_cast<TGeometry*>(AExcept);
    // If AExcept itself holds "Line8" and "Line7" is taken by another, "Line8" counts as free for
    // it.
    if (Indexed != nullptr) RemoveKey(ExceptGeometry, ExceptKey);
    // The runs are filed under the folded stem, while the result keeps the spelling of AName: for
    // "Line07" the search starts at 8 and, with 8 and 9 taken, gives "Line10".
    const uint64_t Free = FirstFree(Key(Stem), Number + 1);
    if (Indexed != nullptr) AddKey(ExceptGeometry, ExceptKey);
    Candidate = Stem + std::to_string(Free);
    if (Free < FirstUnindexedNumber) return Candidate;
  } else {
    Candidate = IncrementName(AName, false);
  }
  // Beyond the indexed numbers: the plain walk, one name at a time.
  while (Taken(Key(Candidate), AExcept)) Candidate = IncrementName(Candidate, false);
  return Candidate;
}

} // namespace hulvane
