#pragma once
// What the fuzz targets share: the input as text or as a stream, and a run of a reader in which
// the program's own error (an Exception with its message) is a defined answer. Anything else that
// escapes (a standard-library exception, a crash, a sanitizer report) is a finding.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "foundation/Exception.h"

namespace hulvane::fuzz {

inline std::string InputText(const uint8_t* Data, size_t Size) {
  return std::string(reinterpret_cast<const char*>(Data), Size);
}

// Runs the call; the program's errors are answers, not findings.
template <typename F>
void Answer(F&& Call) {
  try {
    Call();
  } catch (const Exception&) {
  }
}

} // namespace hulvane::fuzz
