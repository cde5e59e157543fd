/*
 * Keeps dock layouts on disk for one main window. Showing and closing the window trigger the load
 * and save of the automatic layout through an event filter, while named desktops are saved at once
 * but loaded through a zero-delay timer. Both routes meet in the overloads of LoadDockedControls
 * and SaveDockedControls that take a file name, which move bytes between the file and the docking
 * manager. The folder, the list of desktops read from it and the pending desktop index are the
 * shared state. AutoLoadSave must be set before Loaded is called, or no filter is installed.
 */
#include "controls/ui/ZtDockingDesktops.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

TZtDockingInterface::TZtDockingInterface(QMainWindow* AOwner)
    : QObject(AOwner), FMyOwner(AOwner), FFolder(UserDataFolder()) {
  FDesktops.ReadDesktops(FFolder);
}

// Qt forgets an event filter that is destroyed; the owner may be going already.
TZtDockingInterface::~TZtDockingInterface() = default;

TZtReloadDockedControl TZtDockingInterface::OnReloadDockedControl() const {
  TZtDockingManager* Manager = DockingManager();
  return Manager ? Manager->OnReloadDockedControl : FOnReloadDockedControl;
}

// The component keeps its own copy because there may be no manager yet; LoadDockedControls hands
// that copy to the manager before each load.
void TZtDockingInterface::SetOnReloadDockedControl(TZtReloadDockedControl Value) {
  FOnReloadDockedControl = Value;
  if (TZtDockingManager* Manager = DockingManager()) Manager->OnReloadDockedControl = Value;
}

std::string TZtDockingInterface::DesktopName() const {
  TZtDockingManager* Manager = DockingManager();
  return Manager && !Manager->DesktopName().empty() ? Manager->DesktopName() : "<none>";
}

void TZtDockingInterface::SetFolder(const std::string& Value) {
  FFolder = Value;
  // Adds the closing slash when it is absent, so "a/b" becomes "a/b/"; an empty folder stays
  // empty.
  if (!FFolder.empty() && FFolder.back() != '/') FFolder += '/';
  FDesktops.ReadDesktops(FFolder);
}

void TZtDockingInterface::Loaded() {
  if (!FAutoLoadSave || FFiltering || !FMyOwner) return;
  FMyOwner->installEventFilter(this);
  FFiltering = true;
}

bool TZtDockingInterface::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FMyOwner) {
    // A window can be shown many times, for instance after being hidden; the flag limits the
    // automatic load to the first. It is set before loading, so a further show event during the
    // load does not start another.
    if (Event->type() == QEvent::Show && !FAutoLoaded) {
      FAutoLoaded = true;
      LoadDockedControls();
    } else if (Event->type() == QEvent::Close) {
      SaveDockedControls();
    }
  }
  return QObject::eventFilter(Watched, Event);
}

void TZtDockingInterface::SaveDockedControls() { SaveDockedControls(AutomaticLayoutFile()); }

void TZtDockingInterface::SaveDockedControls(const std::string& FileName) {
  TZtDockingManager* Manager = DockingManager();
  if (!Manager) return;
  namespace fs = std::filesystem;
  const fs::path Path(FileName);
  std::error_code Error;
  // A bare file name has no parent path and skips this step.
  if (Path.has_parent_path() && !fs::exists(Path.parent_path(), Error)) {
    fs::create_directories(Path.parent_path(), Error);
    if (Error) throw Exception("Unable to create path to save desktop file");
  }
  // The bytes are made before the file is opened, because opening truncates it: if the manager
  // throws here, the previous layout file is still whole.
  const std::vector<uint8_t> Bytes = Manager->SaveToStream();
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  if (!Out) throw Exception(Format("Cannot create file \"%s\"", FileName));
}

void TZtDockingInterface::LoadDockedControls() {
  const std::string FileName = AutomaticLayoutFile();
  std::error_code Error;
  if (std::filesystem::exists(FileName, Error))
    LoadDockedControls(FileName);
  else if (OnNoSavedLayout)
    OnNoSavedLayout();
}

void TZtDockingInterface::LoadDockedControls(const std::string& FileName) {
  TZtDockingManager* Manager = DockingManager();
  std::error_code Error;
  // With no manager or no file the layout stays as it is, but OnChangeDesktop still fires.
  if (!Manager || !std::filesystem::exists(FileName, Error)) {
    if (OnChangeDesktop) OnChangeDesktop();
    return;
  }
  try {
    std::ifstream In(FileName, std::ios::binary);
    if (!In) throw Exception(Format("Cannot open file \"%s\"", FileName));
    const std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(In)),
                                     std::istreambuf_iterator<char>());
    In.close();
    Manager->OnReloadDockedControl = FOnReloadDockedControl;
    Manager->LoadFromStream(Bytes);
  } catch (const std::exception& E) {
    // The file is kept for a look at what went wrong, out of the way of the next load.
    const std::string Aside = SetDesktopFileAside(FileName);
    GlobalConsole->Writeln(Format("Desktop file %s could not be loaded (%s); %s", FileName, E.what(),
                                  Aside.empty() ? std::string("it was left in place")
                                                : "it was renamed to " + Aside));
    return;
  }
  if (OnChangeDesktop) OnChangeDesktop();
}

void TZtDockingInterface::SaveDesktop(const std::string& AName) {
  const std::string Cleaned = RemoveInvalidCharacters(AName);
  if (Cleaned.empty()) return;
  // The manager gets the name as typed, while the file name and the list entry use the cleaned
  // one.
  if (TZtDockingManager* Manager = DockingManager()) Manager->SetDesktopName(AName);
  const std::string FileName = DesktopFileName(FFolder, Cleaned);
  SaveDockedControls(FileName);
  FDesktops.Add(Cleaned, FileName);
}

void TZtDockingInterface::LoadDesktop(const std::string& AName) {
  const int Index = FDesktops.IndexOf(AName);
  if (Index < 0) return;
  // One timer serves all requests made before it fires: asking for index 2 and then index 0 loads
  // only 0.
  const bool Pending = FDesktopLoadIndex >= 0;
  FDesktopLoadIndex = Index;
  if (!Pending) QTimer::singleShot(0, this, [this] { IdleLoad(); });
}

void TZtDockingInterface::IdleLoad() {
  const int Index = FDesktopLoadIndex;
  // The list may have been read again since the request, so the index is checked once more.
  if (Index < 0 || Index >= FDesktops.Count()) {
    FDesktopLoadIndex = -1;
    return;
  }
  const std::string FileName = FDesktops.GetDesktop(Index)->FileName;
  // Cleared before loading, so a LoadDesktop call made during the load starts a new timer.
  FDesktopLoadIndex = -1;
  LoadDockedControls(FileName);
}

void TZtDockingInterface::SetDesktopMenu(QMenu* Value) {
  if (FDesktopMenu) FDesktopMenu->clear();
  FDesktopMenu = Value;
  if (!Value) return;
  Value->clear();
  if (FDesktops.Count() > 0) {
    for (int i = 0; i < FDesktops.Count(); ++i) {
      QAction* Item = Value->addAction(QString::fromStdString(FDesktops.GetDesktop(i)->Name));
      // Tags count from 1: the first item carries 1 and looks up entry 0 when clicked.
      const int Tag = i + 1;
      QObject::connect(Item, &QAction::triggered, this, [this, Tag] {
        if (Tag > 0 && Tag <= FDesktops.Count()) LoadDesktop(FDesktops.GetDesktop(Tag - 1)->Name);
      });
    }
    Value->addSeparator();
  }
  QAction* Save = Value->addAction("Save Desktop...");
  QObject::connect(Save, &QAction::triggered, this, [this] {
    std::string Name;
    if (PlatformServices().InputQuery("Save Desktop", "Name:", Name)) SaveDesktop(Name);
  });
}

} // namespace hulvane
