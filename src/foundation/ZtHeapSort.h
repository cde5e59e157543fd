#pragma once
// An in-place heap sort of a list of references by a compare function. Used where a list is
// sorted over and over while items leave it (the vertex heap of shortest-path searches). The sort
// is not stable: items that compare equal may come out in any order.
#include <functional>
#include <utility>
#include <vector>

namespace hulvane {

// Sorts the items 0 .. Count - 1 ascending: Compare(I, J) is negative when item I belongs before
// item J; Swap(I, J) exchanges two items. Counts below two change nothing.
void HeapSortIndexed(int Count, const std::function<int(int I, int J)>& Compare,
                     const std::function<void(int I, int J)>& Swap);

// Sorts the list ascending by Compare (negative: the first item comes first).
template <typename T, typename TCompare>
void HeapSort(std::vector<T>& List, TCompare Compare) {
  HeapSortIndexed(
      static_cast<int>(List.size()), [&List, &Compare](int I, int J) { return Compare(List[I], List[J]); },
      [&List](int I, int J) { std::swap(List[I], List[J]); });
}

} // namespace hulvane
