/*
 * Each manager tracks one document's name and modified flag and leaves reading and writing to the
 * owner's callbacks. Naming an existing file moves it to the front of the recent list, which
 * travels through the settings store so that other managers can reload it. Autosave is a state
 * machine: a modification starts a countdown in minutes, its tick starts a short wait that user
 * input prolongs, and the next tick only raises a request. The request is read through
 * RequestAutosave, and Autosave writes the copy and returns to ready. Managers register in a
 * shared server and, while waiting, in a shared watch list.
 */
#include "controls/Fileman.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/ApplicationSettings.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// At most this many numbered names are tried.
constexpr int MaxIncrementalCandidates = 250;

// Holds plain pointers, so a manager must leave before it dies; its destructor calls
// LeaveQuietWatch for that.
std::vector<TCustomFileManager*>& QuietWatchList() {
  static std::vector<TCustomFileManager*> List;
  return List;
}

TQuietWatchHook& QuietWatchHookFunction() {
  static TQuietWatchHook Hook;
  return Hook;
}

} // namespace

bool FileManagerFileExists(const std::string& FileName) {
  std::error_code Error;
  return !FileName.empty() && std::filesystem::is_regular_file(FileName, Error);
}

std::string AutosaveFileName(const std::string& FileName) { return FileName + ".autosave"; }

std::string FileManagerShortName(const std::string& FileName) {
  return std::filesystem::path(FileName).filename().string();
}

// Each pass advances the previous candidate rather than the original name: with Hull1.geo taken,
// Hull.geo goes on to Hull2.geo. Only the stem is numbered; folder and extension are put back
// unchanged.
std::optional<std::string> NextIncrementalFileName(const std::string& FileName, const TFileExistsFunction& Exists) {
  const std::filesystem::path Path(FileName);
  const std::filesystem::path Folder = Path.parent_path();
  const std::string Extension = Path.extension().string();
  std::string Base = Path.stem().string();
  for (int I = 0; I < MaxIncrementalCandidates; ++I) {
    Base = IncrementName(Base, false);
    const std::string Candidate = (Folder / (Base + Extension)).string();
    if (!Exists(Candidate)) return Candidate;
  }
  return std::nullopt;
}

// Index 0 with "R&D.geo" gives "&1 R&&D.geo": the single & makes the digit the access key.
std::string RecentFileCaption(int Index, const std::string& FileName) {
  std::string Caption = "&" + std::to_string(Index + 1) + " ";
  for (char C : FileName) {
    Caption += C;
    if (C == '&') Caption += '&';
  }
  return Caption;
}

// ---------------------------------------------------------------------------------------------
// TFileUnitList

const TFileUnit* TFileUnitList::GetFile(int Index) const {
  // The range check also serves First and Last, which ask for 0 and -1 on an empty list and get
  // nullptr.
  return Index >= 0 && Index < Count() ? &FList[Index] : nullptr;
}

void TFileUnitList::AddFileName(const std::string& FileName, const std::string& RegKey, bool RegistryEnabled) {
  const auto It = std::find_if(FList.begin(), FList.end(), [&](const TFileUnit& U) { return U.FileName == FileName; });
  if (It != FList.end()) {
    // Rotating keeps the order of the others: A, B, C becomes C, A, B when C is named again.
    std::rotate(FList.begin(), It, It + 1);
  } else {
    FList.insert(FList.begin(), TFileUnit{FileName});
    if (Count() > MaxCount) FList.resize(MaxCount);
  }
  if (RegistryEnabled) SaveFiles(RegKey);
}

// Entries of an earlier, longer list are not removed; NumberOfFiles is what keeps LoadFiles from
// reading them.
void TFileUnitList::SaveFiles(const std::string& RegKey) const {
  if (Settings == nullptr) return;
  Settings->WriteInteger(RegKey, "NumberOfFiles", Count());
  for (int I = 0; I < Count(); ++I) Settings->WriteString(RegKey, "File" + std::to_string(I), FList[I].FileName);
}

void TFileUnitList::LoadFiles(const std::string& RegKey) {
  // Without a store the list in memory is all there is.
  if (Settings == nullptr) return;
  Clear();
  // The stored count is not trusted: a group cannot hold more names than it has values.
  const TApplicationSettingsGroup* Group = Settings->Database().GetGroupByName(RegKey);
  const int Stored = std::min(Settings->ReadInteger(RegKey, "NumberOfFiles", 0), Group ? Group->Count() : 0);
  for (int I = 0; I < Stored && Count() < MaxCount; ++I) {
    std::string Name = Settings->ReadString(RegKey, "File" + std::to_string(I), "");
    // A skipped name takes no place, so a later stored one can still fill the list. The store
    // itself is not changed here.
    if (!Name.empty() && FileExists(Name)) FList.push_back(TFileUnit{std::move(Name)});
  }
}

// ---------------------------------------------------------------------------------------------
// Recent-file menus

void UpdateRecentFilesMenu(IRecentFilesMenu& AMenu, const TFileUnitList& AFiles) {
  int Place = -1;
  int Made = 0;
  int FirstMade = -1;
  for (int I = 0; I < AMenu.Count(); ++I) {
    if (AMenu.Caption(I).find("MRU") != std::string::npos) {
      AMenu.SetVisible(I, false);
      Place = I;
    }
    if (IsRecentFileTag(AMenu.Tag(I))) {
      if (FirstMade < 0) FirstMade = I;
      ++Made;
    }
  }
  // Items made by an earlier call are reused and are expected to stand side by side from the first
  // one. Otherwise the new ones start right after the placeholder, or at 0 when there is none.
  int Start = FirstMade >= 0 ? FirstMade : Place + 1;
  // A separator is added only when the first items are made and the entry above the placeholder is
  // not one already. With "Open" at 0 and the placeholder at 1, the separator goes to 2 and the
  // files start at 3.
  if (AFiles.Count() > 0 && Made == 0 && Place > 0 && AMenu.Caption(Place - 1) != "-") {
    AMenu.Insert(Place + 1, "-", 0);
    ++Start;
  }
  for (; Made < AFiles.Count(); ++Made) AMenu.Insert(Start + Made, "Menu", RecentFileTag(Made));
  for (int J = 0; J < Made; ++J) {
    if (J < AFiles.Count()) AMenu.SetItem(Start + J, RecentFileCaption(J, AFiles.GetFile(J)->FileName), RecentFileTag(J));
    // Items of a longer list that no longer has these files would open beyond it.
    AMenu.SetVisible(Start + J, J < AFiles.Count());
  }
}

// ---------------------------------------------------------------------------------------------
// TCustomFileManager

TCustomFileManager::TCustomFileManager() { FileManagerServer().FList.push_back(this); }

TCustomFileManager::~TCustomFileManager() {
  if (FAutoSaveTimer && FEnableRegistryAccess) {
    if (TApplicationSettings* Store = Settings()) {
      Store->WriteBoolean(FRegistryKey, "AutoSaveEnabled", FAutoSaveEnabled);
      Store->WriteInteger(FRegistryKey, "AutoSaveInterval", FAutoSaveInterval);
    }
  }
  LeaveQuietWatch();
  auto& Managers = FileManagerServer().FList;
  Managers.erase(std::remove(Managers.begin(), Managers.end(), this), Managers.end());
}

TApplicationSettings* TCustomFileManager::Settings() const {
  return FSettings != nullptr ? FSettings : FileManagerServer().Settings();
}

// The callback captures this, which holds because the manager owns the timer. The timer starts
// disabled; only a state change sets it running.
void TCustomFileManager::SetAutosaveTimer(std::unique_ptr<IAutosaveTimer> ATimer) {
  FAutoSaveTimer = std::move(ATimer);
  if (FAutoSaveTimer) {
    FAutoSaveTimer->SetEnabled(false);
    FAutoSaveTimer->OnTimer = [this] { TimerFired(); };
  }
}

void TCustomFileManager::Loaded() {
  UpdateMRUMenus();
  if (FEnableRegistryAccess)
    if (const TApplicationSettings* Store = Settings()) {
      FAutoSaveEnabled = Store->ReadBoolean(FRegistryKey, "AutoSaveEnabled", FAutoSaveEnabled);
      const int Interval = Store->ReadInteger(FRegistryKey, "AutoSaveInterval", FAutoSaveInterval);
      // A stored interval of zero or less is ignored, so the current one stays in force.
      if (Interval > 0) FAutoSaveInterval = Interval;
    }
  // The timer comes from a virtual method, which a base constructor could not dispatch to the
  // derived class. One given beforehand is kept.
  if (!FAutoSaveTimer) SetAutosaveTimer(CreateAutosaveTimer());
  // SetModified starts the countdown only from asReady, so without this step no modification would
  // lead to an autosave.
  if (FAutoSaveEnabled && OnSaveFile) SetAutosaveState(asReady);
}

// Repeated before each use of the list, because the owner can replace the store or the file test
// at any time.
void TCustomFileManager::SyncFiles() {
  FFiles.Settings = Settings();
  FFiles.FileExists = FileExists;
}

void TCustomFileManager::UpdateMRUMenus() {
  SyncFiles();
  if (FEnableRegistryAccess) FFiles.LoadFiles(FRegistryKey);
}

// Any answer other than yes or no counts as cancel.
TModalResult TCustomFileManager::AskToSave() {
  const TModalResult Answer = MessageDlg(ShortName() + " is unsaved, Save?", mtInformation, mbYesNoCancel);
  if (Answer != mrYes) return Answer == mrNo ? mrNo : mrCancel;
  Save();
  // A save dialog the user cancelled leaves the document unsaved: nothing may replace it then.
  return FModified ? mrCancel : mrYes;
}

// The question comes before any change, so a cancel leaves the document and its name as they were.
bool TCustomFileManager::New() {
  if (FModified && AskToSave() == mrCancel) return false;
  if (OnCloseFile) OnCloseFile(this);
  SetFileName(FUnsavedName);
  SetModified(false);
  if (OnNewFile) OnNewFile(this);
  return true;
}

void TCustomFileManager::Open() {
  // The old document is already closed when the dialog appears; cancelling the dialog leaves the
  // new, empty one.
  if (!New()) return;
  if (!OpenDialog) {
    ShowMessage("Open Dialog Unassigned");
    return;
  }
  TFileDialogOptions Options = *OpenDialog;
  Options.FileName.clear();
  const std::vector<std::string> Chosen = PlatformServices().OpenFileDialog(Options);
  if (!Chosen.empty()) Open(Chosen.front());
}

// Does not ask about a modified document itself; Open() and OpenRecentFile call New first.
void TCustomFileManager::Open(const std::string& AFileName) {
  const std::string Copy = AutosaveFileName(AFileName);
  if (FileExists(Copy)) {
    const TModalResult Answer =
        MessageDlg("Previous auto-save file found for " + FileManagerShortName(AFileName) +
                       " do you want to load the backup file?",
                   mtInformation, mbYesNoCancel);
    if (Answer == mrYes) {
      if (OnOpenFile) OnOpenFile(this, Copy);
      // The document takes the original name, not the copy's, so the next Save writes the original
      // and removes the copy. It counts as modified because the original does not hold this
      // content yet.
      SetFileName(AFileName);
      SetModified(true);
      // Stops the countdown that SetModified may just have started. The next SetModified(true)
      // starts it again.
      SetAutosaveState(asReady);
      return;
    }
    if (Answer != mrNo) return;
  }
  if (OnOpenFile) OnOpenFile(this, AFileName);
  SetFileName(AFileName);
  SetModified(false);
}

void TCustomFileManager::OpenLastLoaded() {
  if (FFiles.Count() > 0 && FileExists(FFiles.First()->FileName)) Open(FFiles.First()->FileName);
}

void TCustomFileManager::OpenRecentFile(int Index) {
  const TFileUnit* Unit = FFiles.GetFile(Index);
  if (Unit == nullptr) return;
  const std::string Name = Unit->FileName; // New may rebuild the list
  if (OnMRUOpenFile) {
    OnMRUOpenFile(this, Name);
  } else if (New()) {
    Open(Name);
  }
}

// With the error code, a copy that does not exist or cannot be removed raises nothing.
void TCustomFileManager::DeleteAutosaveCopy(const std::string& AFileName) {
  std::error_code Error;
  std::filesystem::remove(AutosaveFileName(AFileName), Error);
}

void TCustomFileManager::Save() {
  if (IsUntitled()) {
    SaveAs();
    return;
  }
  // If this callback throws, the autosave copy and the modified flag both survive, since they are
  // dropped only afterwards.
  if (OnSaveFile) OnSaveFile(this, FFileName);
  DeleteAutosaveCopy(FFileName);
  SetModified(false);
}

void TCustomFileManager::SaveAs() {
  if (!SaveDialog) {
    ShowMessage("Save Dialog Unassigned");
    return;
  }
  TFileDialogOptions Options = *SaveDialog;
  Options.FileName = FFileName;
  std::string Chosen = FFileName;
  if (!PlatformServices().SaveFileDialog(Options, Chosen)) return;
  // Both values are taken before SetFileName replaces the name they depend on.
  const std::string Previous = FFileName;
  const bool HadName = !IsUntitled();
  if (OnSaveFile) OnSaveFile(this, Chosen);
  // The old copy goes only once the document is safely written.
  if (HadName) DeleteAutosaveCopy(Previous);
  SetFileName(Chosen);
  // A copy left beside the chosen name would otherwise be offered by the next Open in place of
  // what was just written.
  DeleteAutosaveCopy(Chosen);
  SetModified(false);
}

void TCustomFileManager::SaveIncrementalFileName() {
  if (IsUntitled()) {
    SaveAs();
    return;
  }
  const std::optional<std::string> Next = NextIncrementalFileName(FFileName, FileExists);
  // Raised before anything is written, so the document keeps its name and modified flag.
  if (!Next)
    throw Exception("No free numbered file name after " + ShortName() + ": " +
                    std::to_string(MaxIncrementalCandidates) + " numbered files exist already");
  if (OnSaveFile) OnSaveFile(this, *Next);
  DeleteAutosaveCopy(FFileName);
  SetFileName(*Next);
  SetModified(false);
}

bool TCustomFileManager::Close() {
  // Without a save callback there is nothing to offer, so the document closes unasked.
  if (FModified && OnSaveFile) {
    const TModalResult Answer = AskToSave();
    if (Answer == mrCancel) return false;
    // The user gave up these changes; a remaining copy would offer them again at the next Open.
    // After a yes, Save has already removed it.
    if (Answer == mrNo) DeleteAutosaveCopy(FFileName);
  }
  if (OnCloseFile) OnCloseFile(this);
  SetModified(false);
  return true;
}

void TCustomFileManager::Update() {
  if (FFileName.empty()) FFileName = FUnsavedName;
  if (OnUpDateFileName) OnUpDateFileName(this, FFileName, ShortName());
  if (FFileName != FUnsavedName && FileExists(FFileName)) {
    SyncFiles();
    FFiles.AddFileName(FFileName, FRegistryKey, FEnableRegistryAccess);
    // Refreshes this manager only, whereas SetFileName refreshes all of them.
    UpdateMRUMenus();
  }
}

void TCustomFileManager::SetFileName(const std::string& Value) {
  FFileName = Value;
  if (Value != FUnsavedName && FileExists(Value)) {
    SyncFiles();
    FFiles.AddFileName(Value, FRegistryKey, FEnableRegistryAccess);
    // Must follow AddFileName, which saves the list: with registry access on, each manager reloads
    // its list from its store here, this one included.
    FileManagerServer().UpdateAll();
  }
  if (OnUpDateFileName) OnUpDateFileName(this, FFileName, ShortName());
}

void TCustomFileManager::SetModified(bool Value) {
  const bool Changed = Value != FModified;
  FModified = Value;
  // The event fires only on a real change, but the autosave step below runs on every call. That
  // way an edit after an autosave, with the flag still true, starts a new countdown.
  if (Changed && OnUpDateFileName) OnUpDateFileName(this, FFileName, ShortName());
  if (Value && FAutosaveState == asReady) {
    SetAutosaveState(asTiming);
  } else if (!Value && (FAutosaveState == asTiming || FAutosaveState == asSavePending ||
                        FAutosaveState == asSaveRequested)) {
    // A pending autosave of a document just saved would bring back the copy the save deleted.
    SetAutosaveState(asReady);
  }
}

void TCustomFileManager::SetAutoSaveInterval(int Value) {
  if (Value <= 0 || Value == FAutoSaveInterval) return;
  FAutoSaveInterval = Value;
  // Minutes to milliseconds: 10 becomes 600000. A stopped timer gets the new value when asTiming
  // next starts it.
  if (FAutoSaveTimer && FAutoSaveTimer->Enabled()) FAutoSaveTimer->SetInterval(Value * 60000);
}

void TCustomFileManager::SetAutoSaveEnabled(bool Value) {
  // Set first, because SetAutosaveState turns any state into asOff while the flag is false and
  // there is a timer.
  FAutoSaveEnabled = Value;
  if (!Value || !OnSaveFile) SetAutosaveState(asOff);
  else SetAutosaveState(FModified ? asTiming : asReady);
}

// Reading the request does not clear it; it stands until the state changes, for example through
// Autosave or a save.
bool TCustomFileManager::RequestAutosave(bool) const { return FAutosaveState == asSaveRequested; }

void TCustomFileManager::Autosave() {
  GlobalConsole->Writeln(Format("Auto saving %s...", FFileName));
  if (OnAutoSaveFile) OnAutoSaveFile(this, AutosaveFileName(FFileName));
  // The modified flag stays set, as the document itself is still unsaved.
  SetAutosaveState(asReady);
}

// The new state is stored last, so the cases can still compare with the old one. Without a timer
// only the state and the watch change.
void TCustomFileManager::SetAutosaveState(TAutosaveState Value) {
  if (FAutoSaveTimer) {
    if (!FAutoSaveEnabled) Value = asOff;
    IAutosaveTimer& Timer = *FAutoSaveTimer;
    switch (Value) {
    case asTiming:
      // An untitled document has no name to derive a copy from, so its timer stays off. A
      // countdown already running is not restarted by further edits.
      if (FAutosaveState != asSaveRequested && !Timer.Enabled() && !IsUntitled()) {
        Timer.SetInterval(FAutoSaveInterval * 60000);
        Timer.SetEnabled(true);
        GlobalConsole->Writeln(Format("Autosave Timer Started (%d min)", FAutoSaveInterval));
      }
      break;
    case asSavePending:
      GlobalConsole->Writeln(Format("Auto save pending for %s, waiting for quiet UI activity", FFileName));
      // This interval is in seconds, unlike the main one: 3 becomes 3000 ms.
      Timer.SetInterval(FAutoSavePendingInterval * 1000);
      Timer.SetEnabled(true);
      JoinQuietWatch();
      break;
    case asSaveRequested:
      LeaveQuietWatch();
      Timer.SetEnabled(false);
      GlobalConsole->Writeln(Format("Auto save requested for %s, timer stopped...", FFileName));
      break;
    case asOff:
    case asReady:
      if (Timer.Enabled()) {
        Timer.SetEnabled(false);
        GlobalConsole->Writeln("Autosave Timer Stopped");
      }
      break;
    }
  }
  // Covers every way out of the wait, also without a timer; leaving twice does nothing.
  if (Value != asSavePending) LeaveQuietWatch();
  FAutosaveState = Value;
}

// With the default intervals the first tick comes after 10 minutes and the second after 3 quiet
// seconds.
void TCustomFileManager::TimerFired() {
  if (FAutosaveState == asTiming) SetAutosaveState(asSavePending);
  else if (FAutosaveState == asSavePending) SetAutosaveState(asSaveRequested);
}

void TCustomFileManager::RestartTimer() {
  // Enabling a running timer does not restart its countdown, so it is switched off first.
  // QuietEvent has checked that there is a timer.
  FAutoSaveTimer->SetEnabled(false);
  FAutoSaveTimer->SetEnabled(true);
}

void TCustomFileManager::QuietEvent(TQuietWatchEvent Event) {
  // In the other states input must not touch the timer, which may be counting the long interval.
  if (FAutosaveState != asSavePending || !FAutoSaveTimer) return;
  switch (Event) {
  case qwButtonDown: FAutoSaveTimer->SetEnabled(false); break;
  case qwWheel: RestartTimer(); break;
  case qwButtonUp: FAutoSaveTimer->SetEnabled(true); break;
  case qwKey:
    // While a button is held the countdown is stopped, and a key must not set it going again.
    if (FAutoSaveTimer->Enabled()) RestartTimer();
    break;
  }
}

void TCustomFileManager::JoinQuietWatch() {
  if (FWatched) return;
  auto& List = QuietWatchList();
  List.push_back(this);
  FWatched = true;
  // Only the first manager to wait installs the hook; later ones share it.
  if (List.size() == 1 && QuietWatchHookFunction()) QuietWatchHookFunction()(true);
}

void TCustomFileManager::LeaveQuietWatch() {
  if (!FWatched) return;
  auto& List = QuietWatchList();
  // Removed before the test below, so the last manager to leave finds the list empty and takes the
  // hook out.
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
  FWatched = false;
  if (List.empty() && QuietWatchHookFunction()) QuietWatchHookFunction()(false);
}

// ---------------------------------------------------------------------------------------------
// The server and the quiet watch

TCustomFileManager* TFileManagerServer::GetManager(int Index) const {
  return Index >= 0 && Index < Count() ? FList[Index] : nullptr;
}

void TFileManagerServer::UpdateAll() {
  // A manager's rebuild does not add or remove managers; copy anyway, as menus run user code.
  const std::vector<TCustomFileManager*> Managers = FList;
  for (TCustomFileManager* Manager : Managers) Manager->UpdateMRUMenus();
}

// Built on first use. The manager's constructor calls it, so even a manager with static lifetime
// is destroyed before the server its destructor needs.
TFileManagerServer& FileManagerServer() {
  static TFileManagerServer Server;
  return Server;
}

// Replacing the hook does not call it; that happens at the next first join or last leave.
void SetQuietWatchHook(TQuietWatchHook AHook) { QuietWatchHookFunction() = std::move(AHook); }

void QuietWatchEvent(TQuietWatchEvent Event) {
  // Works on a copy, so a change to the watch list during the loop cannot invalidate the
  // iteration.
  const std::vector<TCustomFileManager*> Watched = QuietWatchList();
  for (TCustomFileManager* Manager : Watched) Manager->QuietEvent(Event);
}

int QuietWatchCount() { return static_cast<int>(QuietWatchList().size()); }

} // namespace hulvane
