#include "foundation/ZtHeapSort.h"

namespace hulvane {

namespace {

// Sifts the item at K down within the first N items while a child is larger.
void HeapSortSiftDown(int K, int N, const std::function<int(int, int)>& Compare,
                      const std::function<void(int, int)>& Swap) {
  // Each step moves one level down: the depth of the heap bounds the loop.
  while (2 * K + 1 < N) {
    int Child = 2 * K + 1;
    if (Child + 1 < N && Compare(Child, Child + 1) < 0) ++Child;
    if (Compare(K, Child) >= 0) return;
    Swap(K, Child);
    K = Child;
  }
}

// Bottom-up: the item at 0 descends to a leaf along the larger children, then climbs back while
// it is larger than its parent; this spares about half the compares of the plain sift.
void HeapSortSiftBottomUp(int N, const std::function<int(int, int)>& Compare,
                          const std::function<void(int, int)>& Swap) {
  int K = 0;
  while (2 * K + 1 < N) {
    int Child = 2 * K + 1;
    if (Child + 1 < N && Compare(Child, Child + 1) < 0) ++Child;
    Swap(K, Child);
    K = Child;
  }
  while (K > 0) {
    const int Parent = (K - 1) / 2;
    if (Compare(K, Parent) <= 0) return;
    Swap(K, Parent);
    K = Parent;
  }
}

} // namespace

void HeapSortIndexed(int Count, const std::function<int(int I, int J)>& Compare,
                     const std::function<void(int I, int J)>& Swap) {
  if (Count < 2) return;
  for (int K = Count / 2 - 1; K >= 0; --K) HeapSortSiftDown(K, Count, Compare, Swap);
  for (int I = Count - 1; I > 0; --I) {
    Swap(0, I);
    HeapSortSiftBottomUp(I, Compare, Swap);
  }
}

} // namespace hulvane
