#pragma once
// Scratch files: each TTempFileName is a new, empty file of its own in the temporary folder that
// is deleted with the object. The temporary-file manager knows every live one and deletes what
// is left when it ends, so a run leaves no scratch file behind. The program's start-up, a batch
// run and the tests each hold a TTempFileManagerScope for their whole length.
//
// A file is created exclusively: a name already taken on disk, by this process or another, is
// never shared; the next time stamp is tried instead.
#include <cstdint>
#include <string>
#include <vector>

namespace hulvane {

class TTempFileManager;

class TTempFileName {
public:
  // Creates the file empty and registers it with the current manager. AExtension "tmp" and
  // ".tmp" end alike; an empty one gives a name without extension. Raises EInOutError when the
  // temporary folder cannot be written (nothing is registered then), and Exception when no
  // manager is active.
  explicit TTempFileName(const std::string& AExtension);
  // The same in another folder (with a trailing delimiter).
  TTempFileName(const std::string& AFolder, const std::string& AExtension);
  // Unregisters, then deletes the file when it still exists.
  ~TTempFileName();
  TTempFileName(const TTempFileName&) = delete;
  TTempFileName& operator=(const TTempFileName&) = delete;

  const std::string& FileName() const { return FFileName; }

  // The name of a time stamp: the day number (1 January of the year 1 is day 1) and the
  // milliseconds since midnight, each in upper-case hexadecimal of at least four digits, then
  // the extension with its full stop.
  static std::string StampName(int64_t ADay, int64_t AMilliseconds, const std::string& AExtension);
  // The current time stamp.
  static void Now(int64_t& ADay, int64_t& AMilliseconds);

private:
  friend class TTempFileManager;
  void Create(const std::string& AFolder, const std::string& AExtension);
  void DeleteFile();

  std::string FFileName;
  TTempFileManager* FManager = nullptr;
};

class TTempFileManager {
public:
  TTempFileManager() = default;
  // Clear.
  ~TTempFileManager();
  TTempFileManager(const TTempFileManager&) = delete;
  TTempFileManager& operator=(const TTempFileManager&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  TTempFileName* Items(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  void Add(TTempFileName* AItem) { FList.push_back(AItem); }
  // The first occurrence.
  void Remove(TTempFileName* AItem);
  // Deletes the file of every registered object, last first, and lets the objects go: they stay
  // with their owners, who still destroy them, but delete nothing any more.
  void Clear();

private:
  std::vector<TTempFileName*> FList;
};

// The active manager (nullptr outside every scope).
TTempFileManager* GlobalTempFileManager();

// Makes a manager the active one for its lifetime; at its end the manager deletes every file still
// alive and the manager active before becomes active again. A scope made with AOnlyWhenNoneActive
// inside another one does nothing: the outer scope's files live as long as the outer scope (a
// batch run inside the program keeps the program's manager).
class TTempFileManagerScope {
public:
  explicit TTempFileManagerScope(bool AOnlyWhenNoneActive = false);
  ~TTempFileManagerScope();
  TTempFileManagerScope(const TTempFileManagerScope&) = delete;
  TTempFileManagerScope& operator=(const TTempFileManagerScope&) = delete;
  TTempFileManager& Manager() { return FManager; }

private:
  TTempFileManager FManager;
  TTempFileManager* FPrevious;
  bool FActive;
};

} // namespace hulvane
