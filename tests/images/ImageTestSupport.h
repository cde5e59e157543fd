#pragma once
// What the image tests share.
#include <functional>
#include <string>

#include "foundation/Exception.h"

namespace hulvane::images::testing {

// The program's error message a call raises, or "" when it raises none.
inline std::string MessageOf(const std::function<void()>& ACall) {
  try {
    ACall();
  } catch (const Exception& E) {
    return E.what();
  }
  return "";
}

} // namespace hulvane::images::testing
