#include "app/DocumentHost.h"

#include "model/document/GeometryServer.h"
#include "app/HulvaneSettings.h"
#include "app/MacroCommands.h"
#include "foundation/Console.h"
#include "foundation/PlatformServices.h"
#include "model/GeometryMessages.h"
#include "script/MacroFile.h"

#include <exception>

namespace hulvane {

TFileDialogOptions GeometryFileDialog(bool ASave) {
  TFileDialogOptions Options;
  Options.Title = ASave ? "Save Geometry File" : "Open Geometry File";
  Options.DefaultExtension = "geo";
  // The dialog shows the pattern after the caption.
  Options.Filters = {{"Geometry File", "*.geo"}};
  return Options;
}

TDocumentHost::TDocumentHost(TGeometryServer* AServer)
    : FServer(AServer), FDocument(std::make_unique<TGeometryInterface>()) {
  RegisterMacroCommands(*FDocument);
  FFileManager.SetUnSavedName(UntitledDocumentName);
  FFileManager.SetRegistryKey("GeoFiles");
  FFileManager.SetAutoSaveInterval(10);
  FFileManager.SetAutoSavePendingInterval(3);
  FFileManager.SetAutoSaveEnabled(false);
  // Open and Save As ask through the platform's file dialogs.
  FFileManager.OpenDialog = GeometryFileDialog(false);
  FFileManager.SaveDialog = GeometryFileDialog(true);
  // The document of a new file has no name of its own until it is saved.
  FFileManager.OnNewFile = [this](TCustomFileManager*) { FDocument->Clear(); };
  FFileManager.OnCloseFile = [this](TCustomFileManager*) { FDocument->Clear(); };
  FFileManager.OnOpenFile = [this](TCustomFileManager*, const std::string& FileName) {
    FDocument->LoadFromFile(FileName);
    if (OnOpened) OnOpened();
  };
  FFileManager.OnSaveFile = [this](TCustomFileManager*, const std::string& FileName) {
    FDocument->SaveToFile(FileName);
  };
  // The copy only: the document keeps its name, undo history and changed flag.
  FFileManager.OnAutoSaveFile = [this](TCustomFileManager*, const std::string& FileName) {
    static_cast<TGeometryList&>(*FDocument).SaveToFile(FileName);
  };
  FFileManager.OnUpDateFileName = [this](TCustomFileManager*, const std::string& FullName,
                                         const std::string& ShortName) {
    // A recovered autosave copy was read: the document is the file's, and is modified until it
    // is saved there.
    if (FFileManager.Modified() && !FDocument->Changed() && FDocument->FileName() == AutosaveFileName(FullName))
      FDocument->SetChanged(true);
    FCaption = ShortName;
    if (OnCaptionChange) OnCaptionChange(FCaption);
  };
  if (HulvaneSettings() != nullptr) UpdateSettings(*HulvaneSettings());
  FFileManager.New();
  FCaption = FFileManager.ShortName();
  FDocument->OnMessage = [this](TGeoMessage& AMessage) {
    ++FChangeStamp;
    if (OnDocumentMessage) OnDocumentMessage(AMessage);
    if (FServer != nullptr) FServer->DispatchMessage(AMessage);
  };
  FDocument->OnChange = [this](TObject*) {
    ++FChangeStamp;
    FFileManager.SetModified(FDocument->Changed());
    if (OnStatusChange) OnStatusChange(*this);
  };
}

TDocumentHost::~TDocumentHost() {
  if (FServer != nullptr) {
    if (IsLastDocument && IsLastDocument()) FServer->ClearActiveList();
    FServer->ForgetList(FDocument.get());
  }
  FDocument->OnMessage = nullptr;
  FDocument->OnChange = nullptr;
  FDocument.reset();
}

void TDocumentHost::Command(const std::string& ACommand) {
  TBusyCursor Busy;
  FDocument->Command(ACommand);
}

bool TDocumentHost::RunMacro(const std::string& AFileName) {
  TMacroFile Macro;
  std::string Failure;
  bool Failed = false;
  try {
    Macro.LoadFromFile(AFileName);
    FDocument->Macro(Macro);
  } catch (const std::exception& E) {
    Failed = true;
    Failure = E.what();
  }
  for (const std::string& Message : Macro.Messages()) GlobalConsole->Writeln(Message);
  if (Failed) GlobalConsole->Writeln(Failure);
  return !Failed;
}

void TDocumentHost::Open(const std::string& AFileName) { FFileManager.Open(AFileName); }

void TDocumentHost::TakeDocumentFileName() {
  // The document names the file it last read or wrote (a command may have opened another), but
  // an autosave copy it was recovered from is not its file: that stays the manager's.
  const std::string& Name = FDocument->FileName();
  if (!Name.empty() && Name != AutosaveFileName(FFileManager.FileName())) FFileManager.SetFileName(Name);
}

void TDocumentHost::Save() {
  TakeDocumentFileName();
  FFileManager.Save();
}

void TDocumentHost::SaveAs() {
  TakeDocumentFileName();
  FFileManager.SaveAs();
}

void TDocumentHost::SaveIncremental() {
  TakeDocumentFileName();
  FFileManager.SaveIncrementalFileName();
}

void TDocumentHost::UpdateSettings(const THulvaneSettings& ASettings) {
  FFileManager.SetAutoSaveEnabled(ASettings.AutoSaveEnabled);
  FFileManager.SetAutoSaveInterval(ASettings.AutoSaveInterval);
  FDocument->SetProjectOptions(ASettings.ProjectOptions);
}

void TDocumentHost::IdleWork() {
  FDocument->FreeEditors();
  if (FFileManager.RequestAutosave()) FFileManager.Autosave();
}

void TDocumentHost::Copy() {
  TGeometryList* Buffer = GeometryClipboard();
  if (Buffer == nullptr) return;
  Buffer->Assign(*FDocument, gcmCopySelected, true);
}

bool TDocumentHost::Paste() {
  TGeometryList* Buffer = GeometryClipboard();
  if (Buffer == nullptr) return false;
  const int Before = FDocument->Count();
  FDocument->Assign(*Buffer, gcmMoveSelected, false);
  return FDocument->Count() > Before;
}

void TDocumentHost::GlobalMessage(const std::function<std::unique_ptr<TGeoMessage>()>& AMake) {
  if (!AMake) return;
  if (std::unique_ptr<TGeoMessage> Message = AMake()) FDocument->DispatchMessage(std::move(Message));
}

} // namespace hulvane
