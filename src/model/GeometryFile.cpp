#include "model/GeometryFile.h"
#include "model/GeometrySetTexts.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <set>
#include <sstream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/NonFiniteCount.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtWinTools.h"
#include "model/GUnknown.h"
#include "model/Geometry.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"

namespace hulvane {

namespace {

// The registry knows the keeper of unknown blocks before the first file is read.
[[maybe_unused]] const bool GeoUnknownRegisteredAtStartUp = (RegisterGeoUnknown(), true);

bool IsUtf8Continuation(char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; }

// The text cut after Limit characters; a UTF-8 sequence is one character and is never split.
std::string CutGeoValue(std::string_view Text, size_t Limit) {
  size_t Characters = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (IsUtf8Continuation(Text[I])) continue;
    if (Characters == Limit) return std::string(Text.substr(0, I));
    ++Characters;
  }
  return std::string(Text);
}

// A value written on one line: line breaks inside it would split the block.
std::string GeoOneLineValue(std::string Value) {
  for (char& C : Value)
    if (C == '\r' || C == '\n') C = ' ';
  return Value;
}

const TGeometryUpdateOptions GeoFileReadUpdate{uoFinishEditing, uoShowHourGlass};

// A header line: "[" + tag + "]".
bool IsGeoHeaderLine(const std::string& Line) {
  return Line.size() >= 2 && Line.front() == '[' && Line.back() == ']';
}

// About how many entity blocks a file's text holds: the lines that open with a bracket (a block
// of an entity may have a few more of its own).
size_t GeoBlockEstimate(const std::string& Text) {
  size_t Count = !Text.empty() && Text.front() == '[' ? 1 : 0;
  for (size_t At = Text.find('\n'); At != std::string::npos; At = Text.find('\n', At + 1))
    if (At + 1 < Text.size() && Text[At + 1] == '[') ++Count;
  return Count;
}

// Ends an update opened by a read that failed; the read's own error is the one that counts.
void EndFailedReadUpdate(TGeometryList& AList) {
  try {
    AList.EndUpdate(false);
  } catch (...) {
  }
}

// Writes all bytes to the descriptor; false (errno set) on failure.
bool WriteAllGeoBytes(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t N = ::write(Fd, Bytes.data(), Bytes.size());
    if (N < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    Bytes.remove_prefix(static_cast<size_t>(N));
  }
  return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Lines and keys

void WriteGeoLine(std::ostream& F, std::string_view Line) {
  F.write(Line.data(), static_cast<std::streamsize>(Line.size()));
  F.write("\r\n", 2);
}

bool ReadGeoLine(std::istream& F, std::string& Line) {
  if (!std::getline(F, Line)) {
    Line.clear();
    return false;
  }
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  return true;
}

bool TGeoKeyValue::Is(std::string_view Name) const { return SameText(Key, Name); }

std::optional<TGeoKeyValue> SplitGeoKeyLine(std::string_view Line) {
  const size_t Eq = Line.find('=');
  if (Eq == std::string_view::npos) return std::nullopt;
  TGeoKeyValue Result;
  Result.Key = Trim(Line.substr(0, Eq));
  if (Result.Key.empty()) return std::nullopt;
  Result.Value = CutGeoValue(Trim(Line.substr(Eq + 1)), GeoMaxValueLength);
  return Result;
}

std::string GeoBoolText(bool Value) { return Value ? "TRUE" : "FALSE"; }
bool GeoTextIsTrue(std::string_view Text) { return SameText(Trim(Text), "TRUE"); }


void WriteGeometryKeys(std::ostream& F, const TGeometry& AGeometry) {
  if (AGeometry.HasName()) WriteGeoLine(F, "Name=" + GeoOneLineValue(AGeometry.GetName()));
  if (AGeometry.HasColor()) WriteGeoLine(F, "Color=" + ColorToString(AGeometry.Color()));
  if (AGeometry.Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(AGeometry.Visible()));
}

bool ReadGeometryKey(TGeometry& AGeometry, const TGeoKeyValue& AKey) {
  if (AKey.Is("Name")) {
    AGeometry.SetName(AKey.Value);
  } else if (AKey.Is("Color")) {
    const std::optional<TColor> Color = StringToColor(AKey.Value);
    if (!Color) throw EReadError("Invalid colour in line \"" + AKey.Key + "=" + AKey.Value + "\"");
    AGeometry.SetColor(*Color);
  } else if (AKey.Is("Visible")) {
    AGeometry.SetVisible(TextToVisibility(AKey.Value));
  } else {
    return false;
  }
  return true;
}

void ReadGeometryKeys(std::istream& F, TGeometry& AGeometry,
                      const std::function<void(const TGeoKeyValue&)>& AOther) {
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    if (!Key) return;
    if (!ReadGeometryKey(AGeometry, *Key) && AOther) AOther(*Key);
  }
}

// ---------------------------------------------------------------------------------------------
// Files

std::string GeoCRLFText(std::string_view Text) {
  std::string Result;
  Result.reserve(Text.size() + Text.size() / 16);
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\n' && (I == 0 || Text[I - 1] != '\r')) Result += '\r';
    Result += Text[I];
  }
  return Result;
}

std::string ReadGeoFileBytes(const std::string& AFileName) {
  std::error_code Ec;
  if (std::filesystem::is_directory(AFileName, Ec)) {
    errno = EISDIR;
    throw EInOutError(LastIOResultMessage(2));
  }
  std::ifstream F(AFileName, std::ios::binary);
  if (!F) throw EInOutError(LastIOResultMessage(2));
  std::ostringstream Bytes;
  Bytes << F.rdbuf();
  if (F.bad()) throw EInOutError(LastIOResultMessage(2));
  return Bytes.str();
}

std::string GeoReadableText(std::string Bytes) {
  constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
  if (std::string_view(Bytes).starts_with(Utf8Bom)) Bytes.erase(0, Utf8Bom.size());
  for (size_t I = 0; I < Bytes.size(); ++I)
    if (Bytes[I] == '\r' && (I + 1 == Bytes.size() || Bytes[I + 1] != '\n')) Bytes[I] = '\n';
  return Bytes;
}

namespace {

// Removes the temporary files "<file>.<pid>-<n>.tmp" that a save of the document left beside it
// when its program was killed: those of a process that no longer runs.
void RemoveStrayGeoTempFiles(const std::string& AFileName) {
  namespace fs = std::filesystem;
  std::error_code Ec;
  fs::path Target(AFileName);
  if (fs::is_symlink(Target, Ec)) {
    const fs::path Resolved = fs::canonical(Target, Ec);
    if (!Ec) Target = Resolved;
  }
  const std::string Prefix = Target.filename().string() + ".";
  const fs::path Folder = Target.has_parent_path() ? Target.parent_path() : fs::path(".");
  fs::directory_iterator It(Folder, Ec);
  if (Ec) return;
  for (const fs::directory_entry& Entry : It) {
    const std::string Name = Entry.path().filename().string();
    if (Name.size() <= Prefix.size() + 4 || Name.compare(0, Prefix.size(), Prefix) != 0 || !Name.ends_with(".tmp"))
      continue;
    // "<pid>-<n>" between the document's name and ".tmp", as a save names its temporary file.
    const std::string Middle = Name.substr(Prefix.size(), Name.size() - Prefix.size() - 4);
    const size_t Dash = Middle.find('-');
    if (Dash == std::string::npos || Dash == 0 || Dash + 1 == Middle.size() ||
        Middle.find_first_not_of("0123456789", 0) != Dash ||
        Middle.find_first_not_of("0123456789", Dash + 1) != std::string::npos)
      continue;
    long long Pid = 0;
    try {
      Pid = std::stoll(Middle.substr(0, Dash));
    } catch (const std::exception&) {
      continue;
    }
    // A save of this program or of another one still running may be writing it.
    if (Pid <= 0 || Pid > std::numeric_limits<pid_t>::max() || Pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(Pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code Ignored;
    if (Entry.is_regular_file(Ignored)) fs::remove(Entry.path(), Ignored);
  }
}

} // namespace

void ReplaceGeoFile(const std::string& AFileName, std::string_view Bytes) {
  namespace fs = std::filesystem;
  RemoveStrayGeoTempFiles(AFileName);
  // A link stays a link: the file it points at is the one replaced.
  fs::path Target(AFileName);
  std::error_code Ec;
  if (fs::is_symlink(Target, Ec)) {
    const fs::path Resolved = fs::canonical(Target, Ec);
    if (!Ec) Target = Resolved;
  }
  // The temporary file and the rename need only the folder's permission: a file the user made
  // read-only would be replaced all the same, so its own permission is asked first. Its mode is
  // read as well as the access check, which lets a superuser write anything.
  struct stat Existing {};
  if (::stat(Target.c_str(), &Existing) == 0 && S_ISREG(Existing.st_mode) &&
      (::access(Target.c_str(), W_OK) != 0 || (Existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0))
    throw EInOutError(AFileName + " is read-only");
  static std::atomic<unsigned> Counter{0};
  const std::string Temporary = Target.string() + "." + std::to_string(::getpid()) + "-" +
                                std::to_string(++Counter) + ".tmp";
  const int Fd = ::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (Fd < 0) throw EInOutError(LastIOResultMessage());
  auto Fail = [&Temporary](int Fd2) {
    const int Error = errno;
    if (Fd2 >= 0) ::close(Fd2);
    ::unlink(Temporary.c_str());
    errno = Error;
    throw EInOutError(LastIOResultMessage());
  };
  // The replaced file keeps its permissions.
  struct stat Previous {};
  if (::stat(Target.c_str(), &Previous) == 0 && S_ISREG(Previous.st_mode))
    ::fchmod(Fd, Previous.st_mode & 07777);
  if (!WriteAllGeoBytes(Fd, Bytes) || ::fsync(Fd) != 0) Fail(Fd);
  if (::close(Fd) != 0) Fail(-1);
  if (::rename(Temporary.c_str(), Target.c_str()) != 0) Fail(-1);
}

// ---------------------------------------------------------------------------------------------
// The entity base: nothing of its own to store

void TGeometry::Save(std::ostream&) {}
void TGeometry::Load(std::istream&) {}

// ---------------------------------------------------------------------------------------------
// The entity list

std::optional<std::string> TGeometryList::WriteEntities(std::ostream& F) {
  std::optional<std::string> FirstFailure;
  for (int I = 0; I < Count(); ++I) {
    // Each block is written apart first, so that an entity that fails leaves no half block
    // that would throw the reading of the following blocks out of step.
    std::ostringstream Block;
    const uint64_t NonFiniteBefore = NonFiniteNumbersFormatted();
    try {
      FList[I]->Save(Block);
    } catch (const std::exception& E) {
      if (!FirstFailure) FirstFailure = E.what();
      continue;
    }
    // An infinity or NaN written would make a file that no reading takes back.
    if (NonFiniteNumbersFormatted() != NonFiniteBefore) {
      if (!FirstFailure)
        FirstFailure = FList[I]->GetName() + " holds a number that is not finite and cannot be saved";
      continue;
    }
    const std::string Text = Block.str();
    F.write(Text.data(), static_cast<std::streamsize>(Text.size()));
  }
  return FirstFailure;
}

void TGeometryList::WriteDataToFile(std::ostream& F) {
  if (const std::optional<std::string> Failure = WriteEntities(F)) throw Exception(*Failure);
}

void TGeometryList::SaveToFile(const std::string& AFileName) {
  TBusyCursor Busy;
  std::ostringstream Text;
  const uint64_t NonFiniteBefore = NonFiniteNumbersFormatted();
  const std::optional<std::string> Failure = WriteEntities(Text);
  // An entity left out for a number that is not finite: the file on disk stays as it was rather
  // than lose it.
  if (Failure && NonFiniteNumbersFormatted() != NonFiniteBefore) throw Exception(*Failure);
  const std::string Version = GetVersionInfoValue(2);
  if (!Failure && !Version.empty()) WriteGeoLine(Text, std::string(GeoVersionKey) + " " + Version);
  ReplaceGeoFile(AFileName, GeoCRLFText(Text.str()));
  if (Failure) throw Exception(*Failure);
}

namespace {

// A group's blocks are read by a reading of their own inside the group's: a file of groups nested
// without end would use up the stack, so the nesting has a limit far above any real document's.
constexpr int MaxGeoGroupNesting = 256;
thread_local int GeoReadNesting = 0;

struct TGeoNestingLevel {
  TGeoNestingLevel() {
    if (GeoReadNesting > MaxGeoGroupNesting)
      throw Exception("Groups are nested more than " + std::to_string(MaxGeoGroupNesting) + " deep");
    ++GeoReadNesting;
  }
  ~TGeoNestingLevel() { --GeoReadNesting; }
  TGeoNestingLevel(const TGeoNestingLevel&) = delete;
  TGeoNestingLevel& operator=(const TGeoNestingLevel&) = delete;
};

} // namespace

void TGeometryList::ReadDataFromFile(std::istream& F) {
  const TGeoNestingLevel Level;
  const bool Outermost = GeoReadNesting == 1;
  // A block of a kind this program does not know may carry member blocks up to an "[End Group]":
  // it keeps them, so that neither they nor what follows them is lost.
  const std::set<std::streamoff> Carriers = Outermost ? GeoStrayGroupCarriers(F) : std::set<std::streamoff>{};
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::string Text = Trim(Line);
    if (IsGeoHeaderLine(Text)) {
      // A group's member blocks end here; the group's reading goes on after it. Outside any group
      // the line closes nothing and the reading goes on.
      if (UpperCase(Text) == "[END GROUP]") {
        if (Outermost) continue;
        return;
      }
      const std::string Tag = Text.substr(1, Text.size() - 2);
      // Blanks and control characters inside the brackets are no part of the tag, as the keeper
      // of unknown blocks and the search for the members they carry take it: looked up with them,
      // "[TClosedGroup ]" was kept as an unknown group block, which took the "[End Group]" its
      // enclosing group wrote after it for its own, and the file read back nested differently.
      TGeometryClass Class = GeometryClasses().GetClassByName(Trim(Tag));
      std::unique_ptr<TGeometry> Entity = Class != nullptr ? Class->Create() : nullptr;
      if (!Entity) Entity = std::make_unique<TGeoUnknown>();
      auto* Unknown = dynamic_cast<TGeoUnknown*>(Entity.get());
      if (Unknown) Unknown->SetObjectname(Tag);
      const std::istream::pos_type BlockAt = Carriers.empty() ? std::istream::pos_type(-1) : F.tellg();
      Entity->Load(F);
      if (Unknown && BlockAt != std::istream::pos_type(-1) && Unknown->MemberLines().empty() &&
          Carriers.contains(static_cast<std::streamoff>(BlockAt)))
        Unknown->LoadMemberLines(F);
      const std::string Name = Entity->GetName();
      if (TGeometry* Added = Add(std::move(Entity)); Added != nullptr && Added->GetName() != Name)
        FRenamedOnRead.emplace_back(Name, Added->SerialId());
    } else if (const size_t Key = Text.find(GeoVersionKey);
               Key != std::string::npos && Text.find('$') != std::string::npos) {
      const std::string Version =
          CutGeoValue(Trim(std::string_view(Text).substr(Key + GeoVersionKey.size())), GeoMaxValueLength);
      if (CompareVersionWithProgram(Version) == 2)
        MessageDlg("This file was written using a more recent version of hulvane (" + Version + ")",
                   mtInformation, mbOKOnly, mrOk);
    }
  }
}

void TGeometryList::DiscardEntitiesFrom(int Index) {
  const bool WasClearing = FClearing;
  FClearing = true;
  try {
    while (Count() > Index && Index >= 0) {
      std::unique_ptr<TGeometry> Last = std::move(FList.back());
      FList.pop_back();
      FIndex.Erase(Last.get());
      if (FEditObject == Last.get()) FEditObject = nullptr;
      if (FHighlightObject == Last.get()) FHighlightObject = nullptr;
      FInfoMessages->ClearInfo(Last.get());
      Last.reset();
    }
  } catch (...) {
    FClearing = WasClearing;
    throw;
  }
  FClearing = WasClearing;
}

namespace {

// The number (from 1) of the line a reader was in when it failed: the lines whose ends it has
// passed, and the one it is inside of, if any.
int GeoLineReached(std::istringstream& F) {
  F.clear();
  const std::streamoff At = F.tellg();
  const std::string& Text = F.str();
  const size_t End = At < 0 ? Text.size() : std::min(static_cast<size_t>(At), Text.size());
  const int Passed = static_cast<int>(std::count(Text.begin(), Text.begin() + static_cast<std::ptrdiff_t>(End), '\n'));
  return End > 0 && Text[End - 1] != '\n' ? Passed + 1 : std::max(Passed, 1);
}

// Rethrows the reading failure in flight; a reader's message (not an I/O error of the file as a
// whole) gains the file and the line, which a text quoted from it alone does not give.
[[noreturn]] void RethrowAtGeoLine(std::istringstream& F, const std::string& AFileName) {
  try {
    throw;
  } catch (const EInOutError&) {
    throw;
  } catch (const Exception& E) {
    throw EReadError(E.Message() + Format(" (%s, line %d)", AFileName, GeoLineReached(F)));
  }
}

} // namespace

void TGeometryList::ImportfromFile(const std::string& AFileName) {
  // The file is read whole before anything changes: a missing file changes nothing.
  std::string Text = GeoReadableText(ReadGeoFileBytes(AFileName));
  const size_t Blocks = GeoBlockEstimate(Text);
  std::istringstream F(std::move(Text));
  const int Before = Count();
  BeginUpdate(GeoFileReadUpdate);
  FRenamedOnRead.clear();
  FIndex.Reserve(FList.size() + Blocks);
  try {
    ReadDataFromFile(F);
    // A file imported beside entities of the same names: its surfaces use its own curves.
    std::vector<std::pair<std::string, uint64_t>> Renamed;
    Renamed.swap(FRenamedOnRead);
    RebindRenamedCopies(Renamed, Before);
  } catch (...) {
    FRenamedOnRead.clear();
    DiscardEntitiesFrom(Before);
    EndFailedReadUpdate(*this);
    RethrowAtGeoLine(F, AFileName);
  }
  EndUpdate(false);
}

void TGeometryList::LoadFromFile(const std::string& AFileName) {
  std::string Text = GeoReadableText(ReadGeoFileBytes(AFileName));
  RemoveStrayGeoTempFiles(AFileName);
  const size_t Blocks = GeoBlockEstimate(Text);
  std::istringstream F(std::move(Text));
  BeginUpdate(GeoFileReadUpdate);
  // The present entities step aside while the file is read into the empty list, so that the
  // new ones are named among themselves only and a failed read can put the old ones back.
  std::vector<std::unique_ptr<TGeometry>> Present;
  Present.swap(FList);
  RebuildIndex();
  FIndex.Reserve(Blocks);
  FHighlightObject = nullptr;
  FRenamedOnRead.clear();
  try {
    ReadDataFromFile(F);
    FRenamedOnRead.clear();
  } catch (...) {
    FRenamedOnRead.clear();
    DiscardEntitiesFrom(0);
    FList.swap(Present);
    RebuildIndex();
    EndFailedReadUpdate(*this);
    RethrowAtGeoLine(F, AFileName);
  }
  std::vector<std::unique_ptr<TGeometry>> Loaded;
  Loaded.swap(FList);
  if (Present.empty()) {
    // Nothing to clear away: the entities read keep the look-ups made while reading them (a
    // large file would otherwise be indexed twice), and Clear runs on the empty list only for
    // what it does besides (a document forgets its undo history).
    try {
      Clear();
    } catch (...) {
      FList.swap(Loaded);
      EndFailedReadUpdate(*this);
      throw;
    }
    FList.swap(Loaded);
    // A new set of entities: the update visits every one.
    FUpdateEveryEntity = true;
    FNotedInvalidated.clear();
  } else {
    FList.swap(Present);
    RebuildIndex();
    try {
      Clear();
    } catch (...) {
      for (auto& G : Loaded) FList.push_back(std::move(G));
      RebuildIndex();
      EndFailedReadUpdate(*this);
      throw;
    }
    for (auto& G : Loaded) FList.push_back(std::move(G));
    RebuildIndex();
  }
  FListChange = true;
  NotifyChange();
  EndUpdate(false);
}

} // namespace hulvane
