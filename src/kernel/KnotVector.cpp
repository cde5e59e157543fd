// The multiplicity list of knot values.
#include <cmath>
#include <string>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "kernel/BSpline.h"

namespace hulvane {

namespace {

// An absolute distance, whatever the range of the knots: 0.50005 counts as 0.5. SetBasis does not
// use it and compares exactly.
constexpr double KnotTolerance = 1e-4;

[[noreturn]] void IndexError(int Index) {
  throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
}

[[noreturn]] void NotMerged() {
  throw Exception("TKnotVector.Differences - Unable to generate differences, passed knot vector does "
                  "not appear to have been properly merged");
}

} // namespace

TKnotVector::TKnotVector(std::span<const double> ABasis) { SetBasis(ABasis); }

void TKnotVector::Assign(const TKnotVector& AKnotVector) {
  if (&AKnotVector != this) FList = AKnotVector.FList;
}

// The reference points into the list, so it must not be used after a call that inserts or clears
// entries.
TKnot& TKnotVector::GetKnot(int Index) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FList[static_cast<size_t>(Index)];
}

const TKnot& TKnotVector::GetKnot(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FList[static_cast<size_t>(Index)];
}

std::vector<double> TKnotVector::Basis() const {
  std::vector<double> Result;
  for (const auto& K : FList)
    for (int j = 0; j < K.Count; ++j) Result.push_back(K.Value);
  return Result;
}

// Equal neighbours are gathered into one entry with a count. Reading stops at the first value that
// descends: 0 0 1 0.5 2 gives 0 twice and 1 once, and the rest is dropped.
void TKnotVector::SetBasis(std::span<const double> ABasis) {
  Clear();
  for (size_t j = 0; j < ABasis.size(); ++j) {
    const double V = ABasis[j];
    if (j > 0 && V < ABasis[j - 1]) break;
    if (FList.empty() || V > FList.back().Value)
      FList.push_back({V, 1});
    else
      ++FList.back().Count;
  }
}

// Six points of order 4 give Last = 3 and the knots 0 (four times), 1, 2 and 3 (four times), ten
// in all, which is points plus order. With too few points for the order, Last is negative and the
// list stays empty.
void TKnotVector::GenerateUniform(int ACount, int AOrder) {
  Clear();
  const int Last = ACount - AOrder + 1;
  if (Last < 0) return;
  for (int v = 0; v <= Last; ++v) FList.push_back({static_cast<double>(v), (v == 0 || v == Last) ? AOrder : 1});
}

void TKnotVector::Add(double AValue, int ACount) {
  if (FList.empty()) {
    FList.push_back({AValue, ACount});
    return;
  }
  for (size_t i = 0; i < FList.size(); ++i) {
    // A value within the tolerance adds to the count of the existing entry, whose stored value
    // does not change.
    if (std::fabs(FList[i].Value - AValue) < KnotTolerance) {
      FList[i].Count += ACount;
      return;
    }
    if (i > 0 && FList[i - 1].Value < AValue && AValue < FList[i].Value) {
      FList.insert(FList.begin() + static_cast<std::ptrdiff_t>(i), TKnot{AValue, ACount});
      return;
    }
    if (i + 1 == FList.size() && AValue > FList[i].Value) {
      FList.push_back({AValue, ACount});
      return;
    }
  }
}

int TKnotVector::IndexOf(double AValue) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (std::fabs(FList[i].Value - AValue) < KnotTolerance) return static_cast<int>(i);
  return -1;
}

// Forms the union with the larger of the two counts, not their sum. Merging 0 (x2), 0.5 (x1), 1
// (x4) into 0 (x4), 1 (x4) gives 0 (x4), 0.5 (x1), 1 (x4). A value beyond this vector's last knot
// runs the index off the list, and GetKnot raises.
void TKnotVector::Merge(const TKnotVector& AKnotVector) {
  if (FList.empty()) {
    Assign(AKnotVector);
    return;
  }
  const std::vector<TKnot> Other = AKnotVector.FList; // the other may be this vector
  int i = 0;
  for (const TKnot& K : Other) {
    while (K.Value - KnotTolerance > GetKnot(i).Value) ++i;
    TKnot& Mine = GetKnot(i);
    if (std::fabs(Mine.Value - K.Value) < KnotTolerance) {
      if (K.Count > Mine.Count) Mine.Count = K.Count;
      ++i;
    } else if (i > 0 && GetKnot(i - 1).Value < K.Value && K.Value < Mine.Value) {
      // The insertion may move the entries, so Mine is not to be used after it. i then steps back
      // onto the entry it stood on before.
      FList.insert(FList.begin() + i, K);
      ++i;
    }
  }
}

void TKnotVector::Merge(std::span<const double> ABasis) { Merge(TKnotVector(ABasis)); }

// Returns the knots that AKnotVector lacks compared with this vector, which must already contain
// all of its knots, as after Merge. For 0 (x4), 0.5 (x1), 1 (x4) against 0 (x4), 1 (x4) the result
// is 0.5 once. A knot that only the other has, or has more often, raises.
std::unique_ptr<TKnotVector> TKnotVector::Differences(const TKnotVector& AKnotVector) const {
  auto Result = std::make_unique<TKnotVector>();
  int i = 0;
  for (const TKnot& K : FList) {
    const TKnot& Other = AKnotVector.GetKnot(i);
    if (std::fabs(K.Value - Other.Value) < KnotTolerance) {
      if (Other.Count < K.Count)
        Result->Add(K.Value, K.Count - Other.Count);
      else if (Other.Count > K.Count)
        NotMerged();
      ++i;
    } else if (Other.Value - KnotTolerance > K.Value) {
      Result->Add(K.Value, K.Count);
    } else if (Other.Value + KnotTolerance < K.Value) {
      NotMerged();
    }
  }
  return Result;
}

std::unique_ptr<TKnotVector> TKnotVector::Differences(std::span<const double> ABasis) const {
  return Differences(TKnotVector(ABasis));
}

std::string TKnotVector::AsString() const {
  std::string Result;
  for (const auto& K : FList)
    for (int j = 0; j < K.Count; ++j) Result += FloatToStr(K.Value) + ' ';
  return Result;
}

} // namespace hulvane
