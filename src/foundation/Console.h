#pragma once
// The program-wide message log. The console shows nothing itself: it forwards every text to the
// attached display and the callbacks and, with logging on, appends it to a log file opened at the
// first write.
#include "foundation/Formatting.h"
#include "foundation/InterfacedObject.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace hulvane {

// Anything that can display console text.
class IConsoleInterface {
public:
  virtual ~IConsoleInterface() = default;
  virtual void Writeln(const std::string& S) = 0; // S as a complete line
  virtual void Write(const std::string& S) = 0;   // S without ending the line
  virtual void Clear() = 0;
};

using TConsoleProcedure = std::function<void(const std::string&)>;
using TProgressProcedure = std::function<void(int32_t)>;

class TConsole : public TDummyInterfacedObject, public IConsoleInterface {
public:
  static constexpr TClassDescriptor ClassInfo{"TConsole", &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TConsole() = default;
  ~TConsole() override;
  TConsole(const TConsole&) = delete;
  TConsole& operator=(const TConsole&) = delete;

  // Display, then the line callback, then the log file (opened here when logging is on).
  // Raises "Error in the attempt to begin logging to <name>" when the file cannot be created.
  void Writeln(const std::string& S) override;
  void Write(const std::string& S) override;
  // Clears the display only.
  void Clear() override;

  template <typename A, typename... Args>
  void Writeln(std::string_view fmt, const A& first, const Args&... rest) {
    Writeln(Format(fmt, first, rest...));
  }
  template <typename A, typename... Args>
  void Write(std::string_view fmt, const A& first, const Args&... rest) {
    Write(Format(fmt, first, rest...));
  }

  // Passes I on to Progress when assigned and I differs from the last value passed (0 at start).
  void SetProgress(int32_t I);

  IConsoleInterface* Console() const { return FConsole; }
  void SetConsole(IConsoleInterface* AConsole) { FConsole = AConsole; }
  const TConsoleProcedure& WritelnProc() const { return FWritelnProc; }
  void SetWritelnProc(TConsoleProcedure AProc) { FWritelnProc = std::move(AProc); }
  const TConsoleProcedure& WriteProc() const { return FWriteProc; }
  void SetWriteProc(TConsoleProcedure AProc) { FWriteProc = std::move(AProc); }
  const TProgressProcedure& Progress() const { return FProgress; }
  void SetProgressProc(TProgressProcedure AProc) { FProgress = std::move(AProc); }

  const std::string& FileName() const { return FFileName; }
  // A different name is stored; with logging on the old file is closed and the new one created.
  void SetFileName(const std::string& AFileName);
  bool Logging() const { return FLogging; }
  // On only sets the flag (the file opens at the next write); off closes an open file.
  void SetLogging(bool ALogging);
  bool LogFileOpen() const { return FLogFileOpen; }

private:
  void OpenLogFile();
  void CloseLogFile();
  void LogText(const std::string& S, bool endLine);

  std::FILE* F = nullptr;
  int32_t FCurrentProgress = 0;
  IConsoleInterface* FConsole = nullptr; // not owned
  TConsoleProcedure FWritelnProc;
  TConsoleProcedure FWriteProc;
  TProgressProcedure FProgress;
  std::string FFileName;
  bool FLogging = false;
  bool FLogFileOpen = false;
};

// The program-wide console, created at first use and living to program end. Use it as
// GlobalConsole->Writeln(...) or GlobalConsole().Writeln(...).
struct TGlobalConsole {
  TConsole& operator()() const;
  TConsole* operator->() const { return &(*this)(); }
};
inline constexpr TGlobalConsole GlobalConsole{};

} // namespace hulvane
