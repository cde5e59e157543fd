/*
 * Passes each text to the attached display, then to the callback and last to the log file.
 * FLogging says that logging is wanted, FLogFileOpen that the file is open: switching logging on
 * sets only the first, and the next text opens the file. Changing the name while logging swaps
 * files at once.
 */
#include "foundation/Console.h"

#include "foundation/Exception.h"

namespace hulvane {

TConsole::~TConsole() {
  FConsole = nullptr;
  CloseLogFile();
  FLogging = false;
}

void TConsole::OpenLogFile() {
  if (!FLogging || FLogFileOpen)
    return;
  // This mode empties an existing file, so switching logging off and on again under one name
  // starts the log afresh. After a failure FLogging stays set and the next text tries again.
  F = std::fopen(FFileName.c_str(), "wb");
  if (F == nullptr)
    throw Exception("Error in the attempt to begin logging to " + FFileName);
  FLogFileOpen = true;
}

void TConsole::CloseLogFile() {
  if (F != nullptr)
    std::fclose(F);
  F = nullptr;
  FLogFileOpen = false;
}

void TConsole::LogText(const std::string& S, bool endLine) {
  if (!FLogging)
    return;
  OpenLogFile();
  // The log keeps the CR LF line ends it has always had.
  bool ok = std::fwrite(S.data(), 1, S.size(), F) == S.size();
  if (endLine)
    ok = ok && std::fwrite("\r\n", 1, 2, F) == 2;
  ok = ok && std::fflush(F) == 0;
  if (!ok)
    throw Exception("I/O error writing the log file " + FFileName);
}

void TConsole::Writeln(const std::string& S) {
  if (FConsole != nullptr)
    FConsole->Writeln(S);
  if (FWritelnProc)
    FWritelnProc(S);
  LogText(S, true);
}

void TConsole::Write(const std::string& S) {
  if (FConsole != nullptr)
    FConsole->Write(S);
  if (FWriteProc)
    FWriteProc(S);
  LogText(S, false);
}

void TConsole::Clear() {
  if (FConsole != nullptr)
    FConsole->Clear();
}

void TConsole::SetProgress(int32_t I) {
  if (FProgress && I != FCurrentProgress) {
    // Stored before the call, so a callback that reports the same number again does not recurse.
    FCurrentProgress = I;
    FProgress(I);
  }
}

void TConsole::SetFileName(const std::string& AFileName) {
  if (AFileName == FFileName)
    return;
  FFileName = AFileName;
  if (FLogging) {
    CloseLogFile();
    OpenLogFile();
  }
}

void TConsole::SetLogging(bool ALogging) {
  if (ALogging == FLogging)
    return;
  if (!ALogging)
    CloseLogFile();
  FLogging = ALogging;
}

TConsole& TGlobalConsole::operator()() const {
  // Never destroyed: objects torn down at exit may still write to it. Every write is flushed, so
  // the log file loses nothing.
  static TConsole* const console = new TConsole;
  return *console;
}

} // namespace hulvane
