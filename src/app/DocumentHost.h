#pragma once
// One open document without its window: the document with the shell's macro keywords, its file
// manager (name, modified flag, open, save, autosave), the commands and legacy macros run on it,
// the copy and paste through the program-wide copy buffer, and its link to the geometry server.
// The document window wraps one host and adds the view; a test or a batch run uses it alone.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/Fileman.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

class TGeometryServer;
class THulvaneSettings;

inline constexpr const char* UntitledDocumentName = "untitled.geo";

// The file dialogs of geometry documents: "Open Geometry File" / "Save Geometry File", the one
// filter "Geometry File (*.geo)", default extension "geo".
TFileDialogOptions GeometryFileDialog(bool ASave);

class TDocumentHost {
public:
  // A new, empty document named "untitled.geo", not modified. AServer (may be nullptr) receives
  // the document's messages and forgets it when the host goes.
  explicit TDocumentHost(TGeometryServer* AServer);
  // When the host is the last document (IsLastDocument), the server clears its active list
  // first, so that tool windows let go of the document; then the server forgets it.
  ~TDocumentHost();
  TDocumentHost(const TDocumentHost&) = delete;
  TDocumentHost& operator=(const TDocumentHost&) = delete;

  TGeometryInterface& Document() { return *FDocument; }
  const TGeometryInterface& Document() const { return *FDocument; }
  TCustomFileManager& FileManager() { return FFileManager; }
  bool Modified() const { return FFileManager.Modified(); }
  // Moves on at every message the document sends (entities added, removed, changed, selected,
  // shown or hidden, an update ended) and at every change of its changed flag: who shows state
  // derived from the entities compares it instead of visiting every entity while nothing happens.
  uint64_t ChangeStamp() const { return FChangeStamp; }
  // The window's caption: the file manager's short name.
  const std::string& Caption() const { return FCaption; }

  // Passes the command to the document under the busy cursor; errors pass on to the caller.
  void Command(const std::string& ACommand);
  // Runs a legacy macro file on the document. Its messages, then the error that ended it, go to
  // the console; nothing is raised. False when the file could not be read or the macro failed.
  bool RunMacro(const std::string& AFileName);
  void Open(const std::string& AFileName);
  // The document's name goes to the file manager first.
  void Save();
  void SaveAs();
  // Saves under the next free numbered name; an untitled document asks for a name as Save As
  // does.
  void SaveIncremental();

  // Autosave settings and the document's project options from the settings.
  void UpdateSettings(const THulvaneSettings& ASettings);
  // Idle time: frees finished operations, then writes a pending autosave copy.
  void IdleWork();

  // The selected entities replace the copy buffer's contents.
  void Copy();
  // The copy buffer's selected entities move into the document (arriving selected). True when
  // something arrived.
  bool Paste();

  // Sends a new message of the kind AMake makes through the document (each window gets its own).
  void GlobalMessage(const std::function<std::unique_ptr<TGeoMessage>()>& AMake);

  // Called with the host after each change of the document (the status bar follows it).
  std::function<void(TDocumentHost&)> OnStatusChange;
  // Called with the new caption.
  std::function<void(const std::string&)> OnCaptionChange;
  // Called after a file has been opened (the view renders and zooms).
  std::function<void()> OnOpened;
  // Called for each document message before the server gets it (the window's own reactions).
  std::function<void(TGeoMessage&)> OnDocumentMessage;
  // Whether this host is the last open document when it goes.
  std::function<bool()> IsLastDocument;

private:
  void TakeDocumentFileName();

  TGeometryServer* FServer;
  std::unique_ptr<TGeometryInterface> FDocument;
  uint64_t FChangeStamp = 0;
  TCustomFileManager FFileManager;
  std::string FCaption;
};

} // namespace hulvane
