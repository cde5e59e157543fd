#pragma once
// What the benchmarks of growth with size share: whether the build is optimised (their limits
// are checked only there; a sanitizer build prints its figures for information) and the seconds
// a piece of work takes.
#include <chrono>
#include <functional>

namespace hulvane::bench {

#ifdef NDEBUG
inline constexpr bool Optimised = true;
#else
inline constexpr bool Optimised = false;
#endif

inline double Seconds(const std::function<void()>& Work) {
  const auto Start = std::chrono::steady_clock::now();
  Work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

} // namespace hulvane::bench
