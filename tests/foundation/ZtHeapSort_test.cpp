// The heap sort of reference lists.
#include "foundation/ZtHeapSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace hulvane::testing {
namespace {

// Orders by the values pointed to, not by the addresses, and returns 0 for equal values.
int HeapSortTestCompare(const int* A, const int* B) { return *A < *B ? -1 : (*A > *B ? 1 : 0); }

TEST(ZtHeapSort, EmptyAndSingleItemListsStayUnchanged) {
  std::vector<const int*> Empty;
  HeapSort(Empty, HeapSortTestCompare);
  EXPECT_TRUE(Empty.empty());
  const int Value = 7;
  std::vector<const int*> One{&Value};
  HeapSort(One, HeapSortTestCompare);
  ASSERT_EQ(1u, One.size());
  EXPECT_EQ(&Value, One[0]);
}

TEST(ZtHeapSort, SortsAscendingByTheCompareWhateverTheStartingOrder) {
  std::mt19937 Random(12345);
  // In a binary heap an even count leaves the last parent with one child and an odd count with
  // two; these sizes cover both.
  for (int N : {2, 3, 4, 5, 7, 8, 16, 33, 100}) {
    // The list will hold pointers into this vector, so it gets its full size here; growing it
    // later could move the elements and leave the pointers dangling.
    std::vector<int> Values(N);
    for (int& V : Values) V = static_cast<int>(Random() % 10); // many equal keys
    std::vector<const int*> List;
    for (const int& V : Values) List.push_back(&V);
    HeapSort(List, HeapSortTestCompare);
    ASSERT_EQ(static_cast<size_t>(N), List.size());
    for (int K = 1; K < N; ++K) EXPECT_LE(*List[K - 1], *List[K]) << "N " << N << " at " << K;
    // Still the same references, each once.
    std::vector<const int*> Expected;
    // The order check alone would pass if the sort lost one reference and repeated another of
    // equal value, so the addresses are compared too.
    for (const int& V : Values) Expected.push_back(&V);
    std::sort(Expected.begin(), Expected.end());
    std::sort(List.begin(), List.end());
    EXPECT_EQ(Expected, List);
  }
}

TEST(ZtHeapSort, ADescendingCompareLeavesTheSmallestLast) {
  std::vector<double> Lengths{3.0, 0.5, 9.0, 1.5, 0.25, 4.0};
  std::vector<const double*> Heap;
  for (const double& L : Lengths) Heap.push_back(&L);
  // With the signs swapped the larger value counts as the lesser, so 9.0 comes first.
  HeapSort(Heap, [](const double* A, const double* B) { return *A > *B ? -1 : (*A < *B ? 1 : 0); });
  EXPECT_EQ(9.0, *Heap.front());
  EXPECT_EQ(0.25, *Heap.back());
}

} // namespace
} // namespace hulvane::testing
