#pragma once
// The one exception type of the program. Messages are user-facing texts; internal errors start
// with the class and method (or unit and routine), then " - " and the problem.
#include <stdexcept>
#include <string>

namespace hulvane {

class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  const std::string Message() const { return what(); }
};

// A file or text reader's failure; the message names the line.
class EReadError : public Exception {
public:
  using Exception::Exception;
};

} // namespace hulvane
