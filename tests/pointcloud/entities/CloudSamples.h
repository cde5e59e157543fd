#pragma once
// How many points a sample of a dataset holds, computed apart from the sampler: of the M points
// inside the box, every Step-th is taken from the first on, Step being M / asked rounded down (at
// least 1). A box holding no more points than asked gives all of them; otherwise the sample can
// exceed the asked count by less than one step.
#include <algorithm>
#include <cstdint>

namespace hulvane::test {

inline uint64_t SteppedSampleCount(uint64_t AInBox, uint64_t AAsked) {
  if (AInBox == 0 || AAsked == 0) return 0;
  const uint64_t Step = std::max<uint64_t>(AInBox / AAsked, 1);
  return (AInBox + Step - 1) / Step;
}

} // namespace hulvane::test
