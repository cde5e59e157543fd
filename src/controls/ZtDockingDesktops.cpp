/*
 * Holds the known desktops in memory, fills that list from the layout files of a folder and builds
 * the file names used to store them. ReadDesktops sends each stored name through Add, which
 * consults IndexOf, so the upper-case comparison there decides what counts as the same desktop for
 * adding, finding and deleting alike. The list owns its entries: a pointer handed out ends with
 * Delete, Clear or the next ReadDesktops.
 */
#include "controls/ZtDockingDesktops.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "controls/ZtDockFile.h"
#include "foundation/Exception.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// Only the stored name is wanted: a name of more code units than this is not read.
constexpr std::streamsize DesktopNameBytesRead = 4 + 2 * 4096;

} // namespace

TZtDockingDesktop* TZtDockingDesktops::GetDesktopByName(std::string_view Name) const {
  const int Index = IndexOf(Name);
  return Index < 0 ? nullptr : FList[Index].get();
}

void TZtDockingDesktops::Add(std::string_view AName, std::string_view AFileName) {
  if (AName.empty() || IndexOf(AName) >= 0) return;
  FList.push_back(std::make_unique<TZtDockingDesktop>(
      TZtDockingDesktop{std::string(AName), std::string(AFileName)}));
}

void TZtDockingDesktops::Delete(std::string_view AName) {
  const int Index = IndexOf(AName);
  if (Index >= 0) FList.erase(FList.begin() + Index);
}

int TZtDockingDesktops::IndexOf(std::string_view AName) const {
  const std::string Upper = UpperCase(AName);
  for (size_t i = 0; i < FList.size(); ++i)
    if (UpperCase(FList[i]->Name) == Upper) return static_cast<int>(i);
  return -1;
}

void TZtDockingDesktops::Enumerate(std::vector<std::string>& AStrings) const {
  AStrings.clear();
  for (const auto& Desktop : FList) AStrings.push_back(Desktop->Name);
}

void TZtDockingDesktops::ReadDesktops(const std::string& Folder) {
  Clear();
  namespace fs = std::filesystem;
  std::error_code Error;
  std::vector<fs::path> Files;
  // With the error code overloads a missing folder gives an empty list instead of an exception.
  for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error)) {
    if (It->path().extension() == ".dsk" && It->is_regular_file(Error)) Files.push_back(It->path());
  }
  // Directory order is unspecified. Sorting makes the result repeatable: when two files store the
  // same name, Add keeps the one whose path sorts first.
  std::sort(Files.begin(), Files.end());
  for (const fs::path& File : Files) {
    std::ifstream In(File, std::ios::binary);
    if (!In) continue;
    std::vector<uint8_t> Head(static_cast<size_t>(DesktopNameBytesRead));
    In.read(reinterpret_cast<char*>(Head.data()), DesktopNameBytesRead);
    // Cut to the bytes really read, or a short file would seem to go on with zeros.
    Head.resize(static_cast<size_t>(In.gcount()));
    try {
      Add(ReadDesktopName(Head), File.string());
    } catch (const Exception&) {
      // An unreadable file is simply not listed.
    }
  }
}

std::string AutomaticLayoutFileName(std::string_view Folder) {
  return std::string(Folder) + ExecutableName() + ".dsk";
}

std::string DesktopFileName(std::string_view Folder, std::string_view AName) {
  return std::string(Folder) + RemoveInvalidCharacters(AName) + ".dsk";
}

std::string SetDesktopFileAside(const std::string& FileName) {
  namespace fs = std::filesystem;
  std::error_code Error;
  // Bounded: a folder holding this many set-aside copies is left alone.
  for (int Number = 0; Number < 1000; ++Number) {
    const std::string Target = FileName + ".bad" + (Number == 0 ? "" : std::to_string(Number));
    if (fs::exists(Target, Error)) continue;
    // Tried once: a failed rename gives an empty string and does not go on to the next number.
    fs::rename(FileName, Target, Error);
    return Error ? std::string() : Target;
  }
  return {};
}

} // namespace hulvane
