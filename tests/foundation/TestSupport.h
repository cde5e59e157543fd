#pragma once
// Checks shared by the tests of the foundation units and of the units built on them: the message
// of an expected exception, vectors compared component by component, the console's lines and the
// text of a written file.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <numbers>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/ZtMaths.h"

// Constants the tests share. They are defined once here, not in each test file, because the test
// files of a binary are compiled together in batches.
inline constexpr double Pi = std::numbers::pi;
inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Tol = 1e-9;
inline constexpr double Deg = std::numbers::pi / 180; // one degree in radians

// A clock of the processor time this process has used. Tests that bound the cost of an algorithm
// time it with this clock, not the wall clock, so that a busy machine cannot fail them.
struct TProcessClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<TProcessClock>;
  static constexpr bool is_steady = true;
  static time_point now() {
    timespec Now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
    return time_point(std::chrono::seconds(Now.tv_sec) + std::chrono::nanoseconds(Now.tv_nsec));
  }
};

// The message of the Exception the call raises, "(no exception)" when it raises none.
template <typename F>
std::string MessageOf(F&& Call) {
  try {
    Call();
  } catch (const hulvane::Exception& E) {
    return E.what();
  }
  return "(no exception)";
}

// The call must raise an Exception with exactly this message.
template <typename F>
void ExpectMessage(const std::string& Message, F&& Call) {
  try {
    Call();
    ADD_FAILURE() << "expected \"" << Message << "\"";
  } catch (const hulvane::Exception& E) {
    EXPECT_EQ(Message, E.what());
  }
}

inline void ExpectVector(const hulvane::TMVector& Expected, const hulvane::TMVector& Actual,
                         double Tolerance = 1e-12) {
  EXPECT_NEAR(Expected.X, Actual.X, Tolerance) << hulvane::VectorToString(Actual);
  EXPECT_NEAR(Expected.Y, Actual.Y, Tolerance) << hulvane::VectorToString(Actual);
  EXPECT_NEAR(Expected.Z, Actual.Z, Tolerance) << hulvane::VectorToString(Actual);
}

// The whole content of a file as it stands on disk (empty when it cannot be read).
inline std::string ReadFile(const std::filesystem::path& Path) {
  std::ifstream F(Path, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

// Collects the console's lines while it lives.
class TConsoleLines {
public:
  TConsoleLines() : FSaved(hulvane::GlobalConsole->WritelnProc()) {
    hulvane::GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  ~TConsoleLines() { hulvane::GlobalConsole->SetWritelnProc(FSaved); }
  TConsoleLines(const TConsoleLines&) = delete;
  TConsoleLines& operator=(const TConsoleLines&) = delete;
  std::vector<std::string> Lines;

private:
  hulvane::TConsoleProcedure FSaved;
};
