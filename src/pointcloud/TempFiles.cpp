/*
 * Creates scratch files under time-stamped names and ties their removal to object lifetime. A
 * scope points the shared ActiveManager at its own manager; a file object made meanwhile claims a
 * name on disk, then registers there. An object that ends first unregisters and deletes its file;
 * a manager that ends first deletes the listed files and cuts their objects loose. A scope must
 * therefore be active before a file object is constructed.
 */
#include "pointcloud/TempFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

TTempFileManager* ActiveManager = nullptr;

// The day number of 1 January 1970 when 1 January of the year 1 is day 1.
constexpr int64_t UnixEpochDay = 719163;
constexpr int64_t MillisecondsPerDay = 86400000;

} // namespace

TTempFileManager* GlobalTempFileManager() { return ActiveManager; }

// Day 739000 at 1000 ms with "tmp" gives B46B803E8.tmp: B46B8 already has five digits, 3E8 is
// padded to four. The do loop yields a digit even for 0.
std::string TTempFileName::StampName(int64_t ADay, int64_t AMilliseconds, const std::string& AExtension) {
  std::string Extension = AExtension;
  if (!Extension.empty() && Extension[0] != '.') Extension = "." + Extension;
  const auto Hex = [](uint64_t V) {
    std::string Digits;
    do {
      Digits.insert(Digits.begin(), "0123456789ABCDEF"[V % 16]);
      V /= 16;
    } while (V != 0);
    if (Digits.size() < 4) Digits.insert(0, 4 - Digits.size(), '0');
    return Digits;
  };
  return Hex(static_cast<uint64_t>(ADay)) + Hex(static_cast<uint64_t>(AMilliseconds)) + Extension;
}

void TTempFileName::Now(int64_t& ADay, int64_t& AMilliseconds) {
  using namespace std::chrono;
  const int64_t Ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // Local time, as the platform's clock shows it to the user.
  const time_t Seconds = static_cast<time_t>(Ms / 1000);
  struct tm Parts {};
  localtime_r(&Seconds, &Parts);
  const int64_t Local = Ms + static_cast<int64_t>(Parts.tm_gmtoff) * 1000;
  // Rounds down before 1970 too, so the milliseconds stay within 0 to 86399999: Local = -1 gives
  // Days = -1 and 86399999 ms, where plain division would give 0 and -1.
  const int64_t Days = Local >= 0 ? Local / MillisecondsPerDay : -((-Local + MillisecondsPerDay - 1) / MillisecondsPerDay);
  ADay = Days + UnixEpochDay;
  AMilliseconds = Local - Days * MillisecondsPerDay;
}

TTempFileName::TTempFileName(const std::string& AExtension) { Create(TempFolder(), AExtension); }

TTempFileName::TTempFileName(const std::string& AFolder, const std::string& AExtension) {
  Create(AFolder, AExtension);
}

void TTempFileName::Create(const std::string& AFolder, const std::string& AExtension) {
  TTempFileManager* Manager = GlobalTempFileManager();
  if (!Manager) throw Exception("TTempFileName.Create - No temporary file manager is active");
  int64_t Day = 0, Ms = 0;
  Now(Day, Ms);
  for (int Attempt = 0;; ++Attempt) {
    const std::string Name = AFolder + StampName(Day, Ms, AExtension);
    // O_EXCL makes the check for an existing name and the creation a single step, so two processes
    // cannot both claim it.
    const int Handle = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (Handle >= 0) {
      ::close(Handle);
      FFileName = Name;
      break;
    }
    // Only a taken name is worth another try; any other error, such as a missing folder, ends the
    // search at once.
    if (errno != EEXIST || Attempt > 100000) throw EInOutError(LastIOResultMessage());
    // Taken: the next millisecond, or the clock's when it has moved further on.
    int64_t NowDay = 0, NowMs = 0;
    Now(NowDay, NowMs);
    if (NowDay > Day || (NowDay == Day && NowMs > Ms)) {
      Day = NowDay;
      Ms = NowMs;
    } else if (++Ms >= MillisecondsPerDay) {
      Ms = 0;
      ++Day;
    }
  }
  // Registered only once the file exists: an exception above leaves the manager's list untouched.
  FManager = Manager;
  FManager->Add(this);
}

void TTempFileName::DeleteFile() {
  if (!FFileName.empty()) ::unlink(FFileName.c_str()); // already gone is fine
}

TTempFileName::~TTempFileName() {
  if (FManager) {
    FManager->Remove(this);
    DeleteFile();
  }
}

TTempFileManager::~TTempFileManager() { Clear(); }

void TTempFileManager::Remove(TTempFileName* AItem) {
  const auto It = std::find(FList.begin(), FList.end(), AItem);
  if (It != FList.end()) FList.erase(It);
}

void TTempFileManager::Clear() {
  while (!FList.empty()) {
    TTempFileName* Item = FList.back();
    FList.pop_back();
    Item->DeleteFile();
    // With no manager set, the object's destructor neither deletes again nor reaches for a manager
    // that may be gone.
    Item->FManager = nullptr;
  }
}

TTempFileManagerScope::TTempFileManagerScope(bool AOnlyWhenNoneActive)
    : FPrevious(ActiveManager), FActive(!AOnlyWhenNoneActive || !ActiveManager) {
  if (FActive) ActiveManager = &FManager;
}

TTempFileManagerScope::~TTempFileManagerScope() {
  // An inactive scope never changed ActiveManager, so it has nothing to restore.
  if (!FActive) return;
  FManager.Clear();
  ActiveManager = FPrevious;
}

} // namespace hulvane
