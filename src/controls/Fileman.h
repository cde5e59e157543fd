#pragma once
// The display-free half of the document file manager: the file name and modified flag of one
// document, the questions before a modified document is replaced or closed, open, save, save-as
// and save under the next numbered name, the recently used files (kept in the settings store and
// shared by every manager through the server), and the autosave that writes "<file>.autosave"
// once the document has been modified for a while and the user has paused. The document itself
// is read and written by the owner, through events. The Qt manager adds the timer, the menus
// and the watch over the user's input.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/PlatformServices.h"

namespace hulvane {

class TApplicationSettings;
class TCustomFileManager;

// Whether a file exists; tests and callers may give their own.
using TFileExistsFunction = std::function<bool(const std::string& FileName)>;
bool FileManagerFileExists(const std::string& FileName);

// The name of a document's autosave copy: its name with ".autosave" appended.
std::string AutosaveFileName(const std::string& FileName);
// The file name without its folder.
std::string FileManagerShortName(const std::string& FileName);

// The next numbered name of a file (Hull.geo gives Hull1.geo, Hull09.geo Hull10.geo), advanced
// until no file of that name exists, at most 250 times; nullopt when all 250 exist.
std::optional<std::string> NextIncrementalFileName(const std::string& FileName, const TFileExistsFunction& Exists);

// The menu caption of recent file Index ("&" doubled so that the menu shows it literally) and
// the tag that marks the item as recent file Index.
std::string RecentFileCaption(int Index, const std::string& FileName);
inline constexpr int RecentFileTag(int Index) { return 0xFF00 + Index; }
inline constexpr bool IsRecentFileTag(int Tag) { return ((Tag >> 8) & 0xFF) == 0xFF; }
inline constexpr int RecentFileIndex(int Tag) { return Tag & 0xFF; }

struct TFileUnit {
  std::string FileName;
};

// The recent files, most recent first, at most MaxCount.
class TFileUnitList {
public:
  static constexpr int MaxCount = 5;
  int Count() const { return static_cast<int>(FList.size()); }
  const TFileUnit* GetFile(int Index) const;
  const TFileUnit* First() const { return GetFile(0); }
  const TFileUnit* Last() const { return GetFile(Count() - 1); }
  void Clear() { FList.clear(); }
  // Moves a listed name (exact comparison) to the front, or puts a new one there, dropping the
  // oldest beyond MaxCount; with RegistryEnabled the list is written to the settings.
  void AddFileName(const std::string& FileName, const std::string& RegKey, bool RegistryEnabled);
  // Group RegKey: "NumberOfFiles", then "File0", "File1", ...
  void SaveFiles(const std::string& RegKey) const;
  // Keeps, in order, the stored names that are not empty and whose file exists (without a store
  // the list stays as it is).
  void LoadFiles(const std::string& RegKey);

  // The store the list is kept in (not owned); none: nothing is read or written.
  TApplicationSettings* Settings = nullptr;
  TFileExistsFunction FileExists = FileManagerFileExists;

private:
  std::vector<TFileUnit> FList;
};

// The menu that receives the recent files (a menu item's submenu or a popup menu).
class IRecentFilesMenu {
public:
  virtual int Count() const = 0;
  virtual std::string Caption(int Index) const = 0;
  virtual int Tag(int Index) const = 0;
  virtual void SetVisible(int Index, bool Visible) = 0;
  // Inserts an item ("-": a separator) before Index (Count: at the end).
  virtual void Insert(int Index, const std::string& Caption, int Tag) = 0;
  virtual void SetItem(int Index, const std::string& Caption, int Tag) = 0;

protected:
  ~IRecentFilesMenu() = default;
};

// Puts the recent files into the menu: items whose caption contains "MRU" are hidden and the last
// of them marks the place; the recent items follow it (after a separator the first time), one
// per file; items left over from a longer list are hidden.
void UpdateRecentFilesMenu(IRecentFilesMenu& AMenu, const TFileUnitList& AFiles);

enum TAutosaveState : uint8_t { asOff, asReady, asTiming, asSavePending, asSaveRequested };

// The autosave timer: a window-message timer in the program, a clock of their own in tests.
// Changing the interval of a running timer restarts its countdown; enabling a running one does not.
class IAutosaveTimer {
public:
  virtual ~IAutosaveTimer() = default;
  virtual void SetInterval(int Milliseconds) = 0;
  virtual void SetEnabled(bool Value) = 0;
  virtual bool Enabled() const = 0;
  // Called when the countdown runs out.
  std::function<void()> OnTimer;
};

// What the watch over the user's input passes to a manager whose autosave is pending.
enum TQuietWatchEvent : uint8_t {
  qwButtonDown, // left or middle button pressed: the countdown stops
  qwWheel,      // the countdown restarts
  qwButtonUp,   // left or middle released, right pressed or released: the countdown runs again
  qwKey         // a key: a running countdown restarts
};

using TFileIoEvent = std::function<void(TCustomFileManager* Sender, const std::string& FileName)>;
using TFileManagerNotifyEvent = std::function<void(TCustomFileManager* Sender)>;
using TFileUpDateEvent =
    std::function<void(TCustomFileManager* Sender, const std::string& FullName, const std::string& ShortName)>;

class TCustomFileManager {
public:
  // Joins the server.
  TCustomFileManager();
  // Writes the autosave settings when there is a timer, leaves the quiet watch and the server.
  virtual ~TCustomFileManager();
  TCustomFileManager(const TCustomFileManager&) = delete;
  TCustomFileManager& operator=(const TCustomFileManager&) = delete;

  // After the owner has set the manager up: the menus, the autosave settings, the timer and, when
  // autosave is on and the document can be saved, the ready state.
  void Loaded();

  // Empties the document after asking to save a modified one; false when the user cancelled
  // (or a chosen save did not happen).
  bool New();
  // The open dialog (after New); "Open Dialog Unassigned" without one.
  void Open();
  // Opens the named file, offering its autosave copy when there is one.
  void Open(const std::string& AFileName);
  void OpenLastLoaded();
  // Opens recent file Index (a click on its menu item).
  void OpenRecentFile(int Index);
  void Save();
  void SaveAs();
  // Saves under the next free numbered name; raises when none of the 250 candidates is free.
  void SaveIncrementalFileName();
  // False when the user cancelled (or a chosen save did not happen).
  bool Close();
  std::string ShortName() const { return FileManagerShortName(FFileName); }
  bool MRUAvailiable() const { return FFiles.Count() > 0; }
  void Update();
  bool RequestAutosave(bool DoAutoSaveIfRequired = true) const;
  void Autosave();
  // Rebuilds this manager's recent-file menus (reading the list from the settings first).
  virtual void UpdateMRUMenus();

  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value);
  const std::string& UnSavedName() const { return FUnsavedName; }
  void SetUnSavedName(const std::string& Value) { FUnsavedName = Value; }
  bool EnableRegistryAccess() const { return FEnableRegistryAccess; }
  void SetEnableRegistryAccess(bool Value) { FEnableRegistryAccess = Value; }
  const std::string& RegistryKey() const { return FRegistryKey; }
  void SetRegistryKey(const std::string& Value) { FRegistryKey = Value; }
  int AutoSaveInterval() const { return FAutoSaveInterval; }
  void SetAutoSaveInterval(int Value);
  int AutoSavePendingInterval() const { return FAutoSavePendingInterval; }
  void SetAutoSavePendingInterval(int Value) { FAutoSavePendingInterval = Value; }
  bool AutoSaveEnabled() const { return FAutoSaveEnabled; }
  void SetAutoSaveEnabled(bool Value);
  TAutosaveState AutosaveState() const { return FAutosaveState; }
  TFileUnitList& Files() { return FFiles; }
  IAutosaveTimer* AutosaveTimer() const { return FAutoSaveTimer.get(); }

  // The settings store of the recent files and autosave settings (not owned); none: the server's.
  TApplicationSettings* Settings() const;
  void SetSettings(TApplicationSettings* Value) { FSettings = Value; }
  // The dialogs; none: the operations that need them say so.
  std::optional<TFileDialogOptions> OpenDialog;
  std::optional<TFileDialogOptions> SaveDialog;
  TFileExistsFunction FileExists = FileManagerFileExists;

  TFileIoEvent OnOpenFile;
  TFileIoEvent OnMRUOpenFile;
  TFileIoEvent OnSaveFile;
  TFileIoEvent OnAutoSaveFile;
  TFileManagerNotifyEvent OnNewFile;
  TFileManagerNotifyEvent OnCloseFile;
  TFileUpDateEvent OnUpDateFileName;

  // The user's input while the autosave is pending.
  void QuietEvent(TQuietWatchEvent Event);

protected:
  // The autosave timer, made by Loaded; the base makes none (tests give theirs beforehand).
  virtual std::unique_ptr<IAutosaveTimer> CreateAutosaveTimer() { return nullptr; }

public:
  // Gives the manager its timer (before Loaded); the manager owns it and hears its ticks.
  void SetAutosaveTimer(std::unique_ptr<IAutosaveTimer> ATimer);

private:
  // The recent files use this manager's store and file test.
  void SyncFiles();
  bool IsUntitled() const { return FFileName.empty() || FFileName == FUnsavedName; }
  // Asks "<name> is unsaved, Save?": mrYes (saved), mrNo or mrCancel; mrCancel as well when the
  // save did not happen.
  TModalResult AskToSave();
  void DeleteAutosaveCopy(const std::string& AFileName);
  void SetAutosaveState(TAutosaveState Value);
  void TimerFired();
  void JoinQuietWatch();
  void LeaveQuietWatch();
  void RestartTimer();

  bool FEnableRegistryAccess = true;
  std::string FRegistryKey;
  TFileUnitList FFiles;
  bool FModified = false;
  std::string FUnsavedName;
  std::string FFileName;
  TAutosaveState FAutosaveState = asOff;
  std::unique_ptr<IAutosaveTimer> FAutoSaveTimer;
  int FAutoSaveInterval = 10;
  int FAutoSavePendingInterval = 3;
  bool FAutoSaveEnabled = false;
  TApplicationSettings* FSettings = nullptr;
  bool FWatched = false;
};

// Every file manager of the program.
class TFileManagerServer {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TCustomFileManager* GetManager(int Index) const;
  // Every manager rebuilds its recent-file menus.
  void UpdateAll();
  // The settings store managers use unless they have their own (not owned).
  TApplicationSettings* Settings() const { return FSettings; }
  void SetSettings(TApplicationSettings* Value) { FSettings = Value; }

private:
  friend class TCustomFileManager;
  std::vector<TCustomFileManager*> FList;
  TApplicationSettings* FSettings = nullptr;
};

TFileManagerServer& FileManagerServer();

// The watch over the user's input while autosaves are pending: the platform installs the hook
// (true) when the first manager starts waiting and removes it (false) when the last stops.
using TQuietWatchHook = std::function<void(bool Install)>;
void SetQuietWatchHook(TQuietWatchHook AHook);
// Passes an input event to every waiting manager.
void QuietWatchEvent(TQuietWatchEvent Event);
// The managers waiting now.
int QuietWatchCount();

} // namespace hulvane
