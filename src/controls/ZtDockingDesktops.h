#pragma once
// The named desktops: the list of desktop files found in the per-user folder, the names of the
// automatic layout file and of a named desktop's file, and setting a damaged file aside.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hulvane {

struct TZtDockingDesktop {
  std::string Name;
  std::string FileName; // full path
};

// Names are unique without regard to case; an empty name is never listed.
class TZtDockingDesktops {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TZtDockingDesktop* GetDesktop(int Index) const { return FList.at(Index).get(); }
  // None when the name is not listed.
  TZtDockingDesktop* GetDesktopByName(std::string_view Name) const;
  // Appended only when the name is not empty and not listed yet.
  void Add(std::string_view AName, std::string_view AFileName);
  void Delete(std::string_view AName);
  // The position of the name compared in upper case, -1 when absent.
  int IndexOf(std::string_view AName) const;
  void Clear() { FList.clear(); }
  // Cleared and filled with the names in list order.
  void Enumerate(std::vector<std::string>& AStrings) const;
  // Lists every "*.dsk" file of the folder in the order of their file names, under the name each
  // stores; a file that cannot be read, and an empty or listed name, are skipped.
  void ReadDesktops(const std::string& Folder);

private:
  std::vector<std::unique_ptr<TZtDockingDesktop>> FList;
};

// The folder (the per-user folder by default), the executable's name and ".dsk".
std::string AutomaticLayoutFileName(std::string_view Folder);
// The folder, the name without invalid characters and ".dsk".
std::string DesktopFileName(std::string_view Folder, std::string_view AName);
// Renames a desktop file that failed to load to the first free "<name>.bad", "<name>.bad1", ...
// and gives the new name; empty when it could not be renamed.
std::string SetDesktopFileAside(const std::string& FileName);

} // namespace hulvane
