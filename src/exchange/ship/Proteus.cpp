/*
 * Reads and writes the text file that holds dams, groups and openings. Loading keeps all lines in
 * one TProteusLoader and runs three passes over them from the top, each picking the lines that
 * begin with its own keyword, so the blocks may stand in any order. Records refer to each other by
 * plain numbers counted from 1 in list order; these are looked up only when asked for, through the
 * back pointer from a group or opening to its list and from there to the TProteusGFile. Saving
 * walks the same lists: groups, openings, then dams.
 */
#include "exchange/ship/Proteus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <utility>

#include "exchange/ship/ShipExchange.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

const char* const DamCRLF = "\r\n";

// The text before the first "#", tabs widened to four blanks, trimmed.
std::string DamWithoutComment(const std::string& ALine) {
  // Without a "#", find gives npos and substr keeps the whole line. A line that holds nothing but
  // a comment comes out empty, and ReadSections counts it as a blank line.
  std::string Text = ALine.substr(0, ALine.find('#'));
  std::string Result;
  for (char C : Text)
    if (C == '\t')
      Result += "    ";
    else
      Result += C;
  return Trim(Result);
}

bool DamIsNumber(const std::string& AWord) {
  double Value = 0;
  return TryTextToFloat(AWord, Value);
}

} // namespace

// ------------------------------------------------------------------------------------------------

bool IsClockwiseSection(const TPolyline& ASection) {
  // N is the index of the last distinct point: a closed square stored as 5 points gives 3. Fewer
  // than three distinct points have no turn and answer false.
  const int N = ASection.Closed() ? ASection.Count() - 2 : ASection.Count() - 1;
  if (N < 2) return false;
  int C = 0;
  for (int I = 1; I <= N; ++I) {
    const TRPoint* P = ASection.GetPoint(I);
    const TRPoint* Low = ASection.GetPoint(C);
    // Picks the lowest point and, among equally low ones, the one with the largest Y. The outline
    // cannot bend inwards at such an extreme point, so the turn there is the turn of the whole
    // section, even a concave one.
    if (P->Z < Low->Z || (P->Z == Low->Z && P->Y >= Low->Y)) C = I;
  }
  const TRPoint* Pc = ASection.GetPoint(C);
  const TRPoint* Pp = ASection.GetPoint(C == 0 ? N : C - 1);
  const TRPoint* Pn = ASection.GetPoint(C == N ? 0 : C + 1);
  // Cross product of the steps from the previous point to the lowest and to the next. For (0,0),
  // (1,0), (1,1), (0,1) the lowest is (1,0) and the result is 1*1 - 1*0 = 1, so false:
  // counter-clockwise. Three points in line, or a neighbour equal to the lowest point, give 0 and
  // also false.
  return (Pc->Y - Pp->Y) * (Pn->Z - Pp->Z) - (Pn->Y - Pp->Y) * (Pc->Z - Pp->Z) < 0;
}

// ------------------------------------------------------------------------------------------------
// TProteusLoader

void TProteusLoader::LoadFromFile(const std::string& AFileName) {
  FFileName = AFileName;
  std::ifstream F(AFileName, std::ios::binary);
  std::error_code Error;
  // On some platforms a directory opens as a stream without an error and fails only when read,
  // hence the separate test. The overload with an error code does not throw by itself.
  if (!F || std::filesystem::is_directory(AFileName, Error)) throw EInOutError(LastIOResultMessage(2) + " " + AFileName);
  std::vector<std::string> Lines;
  std::string Line;
  while (std::getline(F, Line)) {
    // The stream is binary, so the CR of a CR LF pair is still there and is cut here; files with
    // LF alone load the same way.
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Lines.push_back(std::move(Line));
    Line.clear();
  }
  LoadFromStrings(std::move(Lines));
}

// The file name is left as it was, so lines handed in directly are reported under whatever name
// the loader already had.
void TProteusLoader::LoadFromStrings(std::vector<std::string> ALines) {
  FLines = std::move(ALines);
  FLine = 1;
  FCurrentLine.clear();
}

// FLine is the number of the next line, so after the step LineNumber() names the line just
// returned, which the error messages rely on. The step is also taken past the end. The result
// refers to FCurrentLine and changes with the next call, so callers that need it longer copy it.
const std::string& TProteusLoader::Readline() {
  FCurrentLine = AtEnd() ? std::string() : Trim(FLines[static_cast<size_t>(FLine - 1)]);
  ++FLine;
  return FCurrentLine;
}

// Moves the position only: CurrentLine() still gives the line put back until the next Readline.
void TProteusLoader::Unread() {
  if (FLine > 1) --FLine;
}

// The line number is joined straight to AText, so AText has to end with its own "Line: " label.
void TProteusLoader::CountError(const std::string& AText, const std::string& ALine) const {
  throw Exception(AText + std::to_string(LineNumber()) + DamCRLF + "File Line: " + ALine);
}

int TProteusLoader::Integer(const std::string& AWord, const std::string& ALine) const {
  int Value = 0;
  if (!ShipFileInteger(AWord, Value))
    throw Exception("Invalid Data: Unable to convert string to Integer (" + AWord + ")" + DamCRLF + "Line: " +
                    std::to_string(LineNumber()) + DamCRLF + "File Line: " + ALine);
  return Value;
}

double TProteusLoader::Real(const std::string& AWord, const std::string& ALine) const {
  double Value = 0;
  if (!TryTextToFloat(AWord, Value))
    throw Exception("Invalid Data: Unable to convert string to float (" + AWord + ")" + DamCRLF + "Line: " +
                    std::to_string(LineNumber()) + DamCRLF + "File Line: " + ALine);
  return Value;
}

// ------------------------------------------------------------------------------------------------
// TProteusDam

void TProteusDam::ReadDAMFromFile(TProteusLoader& ALoader) {
  // A comment after the words does not turn a compartment into an opening.
  const std::string Line = DamWithoutComment(ALoader.CurrentLine());
  // The word count decides the kind: "DAM 2 0.9500" has three words and is a mirrored compartment
  // of permeability 0.95, while "DAM" alone is an opening.
  const std::vector<std::string> Words = ShipFileWords(Line);
  if (Words.size() == 3) {
    FDamType = dtCompartment;
    FMirrored = Words[1] == "2";
    FPermeability = ALoader.Real(Words[2], Line);
  } else {
    FDamType = dtOpening;
  }
  FName.clear();
  const int Previous = ALoader.LineNumber() - 1;
  if (Previous >= 1) {
    const std::string Before = Trim(ALoader.Line(Previous));
    const size_t Key = Before.find("#IOPROTEUSNAME");
    if (Key != std::string::npos && ShipFileWords(Before).size() >= 2) {
      // Skips the marker and one separator, then takes the rest with its inner blanks, at most 255
      // characters: "#IOPROTEUSNAME Aft peak" gives "Aft peak". The word count above rules out a
      // marker with nothing after it.
      const size_t Start = Key + std::string("#IOPROTEUSNAME").size() + 1;
      if (Start < Before.size()) FName = Before.substr(Start, 255);
    }
  }
  ReadSections(ALoader);
}

// Blanks counts the empty lines since the last point and steers the reading: after one, a point
// line opens a new section and other text ends the dam; a second one in a row ends it at once. END
// and the end of the file also end it.
void TProteusDam::ReadSections(TProteusLoader& ALoader) {
  int Blanks = 0;
  TPolyline* Current = nullptr;
  while (!ALoader.AtEnd()) {
    const std::string Line = DamWithoutComment(ALoader.Readline());
    if (Line.empty()) {
      if (++Blanks >= 2) return;
      continue;
    }
    if (UpperCase(Line) == "END") return;
    const std::vector<std::string> Words = ShipFileWords(Line);
    // After a blank line only exactly four numbers continue the dam. "GROUP 1 2 0.0" has four
    // words too, but its first is no number, so it ends the dam.
    const bool PointLine = Words.size() == 4 && std::all_of(Words.begin(), Words.end(), DamIsNumber);
    if (Blanks == 1 && !PointLine) {
      // The line that ends the dam is read again by the caller: it may begin the next one.
      ALoader.Unread();
      return;
    }
    // Reached directly after a point or the DAM line, or with a proven point line. The first word,
    // the point's number, is not used: points keep the order of the file.
    if (Words.size() < 4) ALoader.CountError("Invalid Data: Expected at least 4 Numbers\r\nLine: ", Line);
    const double X = ALoader.Real(Words[1], Line);
    const double Y = ALoader.Real(Words[2], Line);
    const double Z = ALoader.Real(Words[3], Line);
    // The null test covers a first point that follows the DAM line without a blank line between
    // them.
    if (Blanks == 1 || Current == nullptr) {
      Add(std::make_unique<TPolyline>());
      Current = Last();
    }
    Current->Add(X, Y, Z);
    Blanks = 0;
  }
}

void TProteusDam::WriteDamToFile(std::ostream& F, int AIndex) const {
  const bool Compartment = FDamType == dtCompartment;
  F << "#--------------------------- " << FName << (Compartment ? " (Compartment - " : " (Opening - ") << AIndex
    << ") -----------------------------" << DamCRLF;
  // Has to stay directly above the DAM line, the only place where ReadDAMFromFile looks for the
  // name.
  F << "#IOPROTEUSNAME " << FName << DamCRLF;
  if (Compartment)
    F << "DAM " << (FMirrored ? 2 : 1) << " " << FormatWithDecimalPoint("%10.4f", FPermeability) << DamCRLF;
  else
    F << "DAM" << DamCRLF;
  for (int J = 0; J < Count(); ++J) {
    const TPolyline& Section = *GetPolyline(J);
    // This line also separates the sections: the reader strips it to an empty line, and one empty
    // line before a point starts a new section.
    F << "#" << (J + 1) << DamCRLF;
    // Compartment sections are written counter-clockwise, clockwise ones from the last point to
    // the first; openings keep their order. The number printed is the point's own index, so a
    // reversed section of four runs 3, 2, 1, 0.
    const bool Reversed = Compartment && Section.Count() > 1 && IsClockwiseSection(Section);
    for (int K = 0; K < Section.Count(); ++K) {
      const int I = Reversed ? Section.Count() - 1 - K : K;
      const TRPoint* P = Section.GetPoint(I);
      F << FormatWithDecimalPoint("%-2d   %10.3f %10.3f %10.3f", I, P->X, P->Y, P->Z) << DamCRLF;
    }
  }
  // Two empty lines, which the reader takes as the end of the dam.
  F << DamCRLF << DamCRLF;
}

// ------------------------------------------------------------------------------------------------
// TProteusGroup

int TProteusGroup::Count() const {
  // Counted in long long so that extreme bounds cannot overflow: 3 to 7 gives 5, 3 to 2 gives 0,
  // and a larger range is capped at the int maximum.
  const long long N = static_cast<long long>(FEnd) - FStart + 1;
  return N <= 0 ? 0 : static_cast<int>(std::min<long long>(N, std::numeric_limits<int>::max()));
}

// With FStart 3, Index 1 means dam 4, at list index 3. Only the dam list limits the number, not
// FEnd, so an Index of Count() or more may still give a dam.
TProteusDam* TProteusGroup::GetDam(int Index) const {
  if (FGroupList == nullptr || FGroupList->ProteusGFile() == nullptr) return nullptr;
  const long long Number = static_cast<long long>(FStart) + Index;
  const TDamList& Dams = FGroupList->ProteusGFile()->Dams();
  if (Number < 1 || Number > Dams.Count()) return nullptr;
  return Dams.GetDam(static_cast<int>(Number - 1));
}

// The number in brackets is the group's place in its list, counted from 1 as openings link to it,
// or 0 without a list. The reader does not use it; the order of the GROUP lines gives the number
// again.
void TProteusGroup::WriteGroupToFile(std::ostream& F) const {
  int Number = 0;
  if (FGroupList != nullptr)
    for (int I = 0; I < FGroupList->Count(); ++I)
      if (FGroupList->GetGroup(I) == this) Number = I + 1;
  F << FormatWithDecimalPoint("GROUP %4d %4d %10.3f %s (%d)", FStart, FEnd, FInitialWater, FName, Number) << DamCRLF;
}

// ------------------------------------------------------------------------------------------------
// TProteusOpening

TProteusDam* TProteusOpening::Dam() const {
  if (FOpeningList == nullptr || FOpeningList->ProteusGFile() == nullptr) return nullptr;
  const TDamList& Dams = FOpeningList->ProteusGFile()->Dams();
  if (FDamLink < 1 || FDamLink > Dams.Count()) return nullptr;
  return Dams.GetDam(FDamLink - 1);
}

std::string TProteusOpening::Name() const {
  const TProteusDam* D = Dam();
  return D != nullptr ? D->Name() : std::string();
}

// Link 2 is the second group, at list index 1. The initial link of -1 raises like any other number
// without a group.
std::string TProteusOpening::GroupName(int ALink) const {
  if (ALink == 0) return "Sea";
  if (FOpeningList != nullptr && FOpeningList->ProteusGFile() != nullptr) {
    const TGroupList& Groups = FOpeningList->ProteusGFile()->Groups();
    if (ALink >= 1 && ALink <= Groups.Count()) return Groups.GetGroup(ALink - 1)->FName;
  }
  throw Exception("Proteus Group " + std::to_string(ALink) + " not found");
}

// The sea is tested first, so a group that is itself named "Sea" cannot be reached by name.
int TProteusOpening::GroupLink(const std::string& AName) const {
  if (UpperCase(AName) == "SEA") return 0;
  if (FOpeningList != nullptr && FOpeningList->ProteusGFile() != nullptr) {
    const TGroupList& Groups = FOpeningList->ProteusGFile()->Groups();
    for (int I = 0; I < Groups.Count(); ++I)
      if (UpperCase(Groups.GetGroup(I)->FName) == UpperCase(AName)) return I + 1;
  }
  throw Exception("Proteus Group " + AName + " not found");
}

std::string TProteusOpening::GroupAName() const { return GroupName(FGroupALink); }
std::string TProteusOpening::GroupBName() const { return GroupName(FGroupBLink); }
// GroupLink raises before the assignment, so an unknown name leaves the old link in place.
void TProteusOpening::SetGroupAName(const std::string& AName) { FGroupALink = GroupLink(AName); }
void TProteusOpening::SetGroupBName(const std::string& AName) { FGroupBLink = GroupLink(AName); }

std::string TProteusOpening::ConnectionText() const {
  const char* Arrow = FConnection == cdAtoB ? " -> " : FConnection == cdBtoA ? " <- " : " <-> ";
  return GroupBName() + Arrow + GroupAName();
}

// Both group links must name a group or the sea: ConnectionText, used for the trailing comment,
// raises otherwise and ends the save.
void TProteusOpening::WriteOpeningToFile(std::ostream& F) const {
  // Side B's flag is written first: cdAtoB gives "1 0", cdBtoA "0 1" and both directions "1 1".
  // ReadDataFromFile of TOpeningList maps them back, so the two must change together.
  const int FlagB = FConnection == cdAtoB || FConnection == cdBiDirectional ? 1 : 0;
  const int FlagA = FConnection == cdBtoA || FConnection == cdBiDirectional ? 1 : 0;
  if (FOpeningTime > 0)
    F << FormatWithDecimalPoint("OPENING %4d %4d %4d %10.3f %1d %1d %10.3f   // %s (%s)", FDamLink, FGroupBLink, FGroupALink,
                                FHeadOfWater, FlagB, FlagA, FOpeningTime, ConnectionText(), Name());
  else
    F << FormatWithDecimalPoint("OPENING %4d %4d %4d %10.3f %1d %1d              // %s (%s)", FDamLink, FGroupBLink,
                                FGroupALink, FHeadOfWater, FlagB, FlagA, ConnectionText(), Name());
  F << DamCRLF;
}

// ------------------------------------------------------------------------------------------------
// Lists

TProteusDam* TDamList::GetDam(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[static_cast<size_t>(Index)].get();
}

// The list owns the dam. The returned pointer stays good while the list grows, since only the
// owning pointers move, not the dams.
TProteusDam* TDamList::Add(std::unique_ptr<TProteusDam> ADam) {
  FList.push_back(std::move(ADam));
  return FList.back().get();
}

void TDamList::WriteDataToFile(std::ostream& F) const {
  for (int I = 0; I < Count(); ++I) FList[static_cast<size_t>(I)]->WriteDamToFile(F, I + 1);
}

void TDamList::ReadDataFromFile(TProteusLoader& ALoader) {
  ALoader.ResetFilePosition();
  while (!ALoader.AtEnd()) {
    const std::vector<std::string> Words = ShipFileWords(DamWithoutComment(ALoader.Readline()));
    if (Words.empty() || UpperCase(Words[0]) != "DAM") continue;
    // The dam joins the list only once it is read completely; if a bad number raises, the dams
    // before it remain in the list.
    auto Dam = std::make_unique<TProteusDam>();
    Dam->ReadDAMFromFile(ALoader);
    TProteusDam* Added = Add(std::move(Dam));
    // Count() already includes this dam and covers both kinds, so an unnamed opening in third
    // place becomes "Opening3".
    if (Added->Name().empty())
      Added->SetName((Added->DamType() == dtCompartment ? "Compartment" : "Opening") + std::to_string(Count()));
  }
}

TProteusGroup* TGroupList::GetGroup(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[static_cast<size_t>(Index)].get();
}

TProteusGroup* TGroupList::Add(std::unique_ptr<TProteusGroup> AGroup) {
  // Replaces any list given to the constructor; GetDam and WriteGroupToFile find the dams and the
  // group's number through it.
  AGroup->FGroupList = this;
  FList.push_back(std::move(AGroup));
  return FList.back().get();
}

void TGroupList::WriteDataToFile(std::ostream& F) const {
  for (const auto& G : FList) G->WriteGroupToFile(F);
}

void TGroupList::ReadDataFromFile(TProteusLoader& ALoader) {
  ALoader.ResetFilePosition();
  while (!ALoader.AtEnd()) {
    const std::string Line = ALoader.Readline();
    const std::vector<std::string> Words = ShipFileWords(Line);
    if (Words.empty() || UpperCase(Words[0]) != "GROUP") continue;
    if (Words.size() < 4) ALoader.CountError("Invalid Data: Expected at least 3 Numbers\r\nLine: ", Line);
    auto Group = std::make_unique<TProteusGroup>();
    Group->FStart = ALoader.Integer(Words[1], Line);
    Group->FEnd = ALoader.Integer(Words[2], Line);
    Group->FInitialWater = ALoader.Real(Words[3], Line);
    Group->FName = Words.size() > 4 ? Words[4] : std::string();
    // The group is not in the list yet, hence the + 1: the first unnamed group of an empty list
    // becomes "Group1".
    if (Group->FName.empty()) Group->FName = "Group" + std::to_string(Count() + 1);
    Add(std::move(Group));
  }
}

TProteusOpening* TOpeningList::GetOpening(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[static_cast<size_t>(Index)].get();
}

TProteusOpening* TOpeningList::Add(std::unique_ptr<TProteusOpening> AOpening) {
  AOpening->FOpeningList = this;
  FList.push_back(std::move(AOpening));
  return FList.back().get();
}

void TOpeningList::WriteDataToFile(std::ostream& F) const {
  for (const auto& O : FList) O->WriteOpeningToFile(F);
}

void TOpeningList::ReadDataFromFile(TProteusLoader& ALoader) {
  ALoader.ResetFilePosition();
  while (!ALoader.AtEnd()) {
    const std::string Line = ALoader.Readline();
    const std::vector<std::string> Words = ShipFileWords(Line);
    if (Words.empty() || UpperCase(Words[0]) != "OPENING") continue;
    // Only the dam, the two groups and the head of water are required; the flags and the time may
    // be missing.
    if (Words.size() < 5) ALoader.CountError("Invalid Data: Expected at least 4 Numbers\r\nLine: ", Line);
    auto Opening = std::make_unique<TProteusOpening>();
    Opening->FDamLink = ALoader.Integer(Words[1], Line);
    Opening->FGroupBLink = ALoader.Integer(Words[2], Line);
    Opening->FGroupALink = ALoader.Integer(Words[3], Line);
    Opening->FHeadOfWater = ALoader.Real(Words[4], Line);
    // When no time was written, the eighth word is the "//" of the comment. It is no number, so
    // the time stays 0.
    if (Words.size() > 7 && DamIsNumber(Words[7])) Opening->FOpeningTime = ALoader.Real(Words[7], Line);
    const bool InB = Words.size() > 5 && Words[5] == "1";
    const bool InA = Words.size() > 6 && Words[6] == "1";
    // A line with neither flag set, or without flags, falls to cdAtoB.
    Opening->FConnection = InB && InA ? cdBiDirectional : InA ? cdBtoA : cdAtoB;
    Add(std::move(Opening));
  }
}

// ------------------------------------------------------------------------------------------------
// TProteusGFile

TProteusGFile::TProteusGFile() : FGroups(this), FOpenings(this) {}
TProteusGFile::~TProteusGFile() = default;

void TProteusGFile::SaveDamFile(const std::string& AFileName) const {
  std::ofstream F(AFileName, std::ios::binary | std::ios::trunc);
  if (!F) throw EInOutError(LastIOResultMessage(5) + " " + AFileName);
  SaveToStream(F);
  // Pushes buffered text out before the last check; otherwise a write error such as a full disk
  // would surface only in the destructor, which does not report it.
  F.flush();
  if (!F) throw EInOutError(LastIOResultMessage(5) + " " + AFileName);
}

void TProteusGFile::SaveToStream(std::ostream& F) const {
  F << FName << DamCRLF << DamCRLF;
  F << "#--------------------------------------------------------" << DamCRLF;
  F << "#  GROUP    Dam  Dam Water[t]                            " << DamCRLF;
  F << "#  OPENING  Dam  Gr  Gr  CollapseHead  In In OpeningTime " << DamCRLF;
  F << "#--------------------------------------------------------" << DamCRLF;
  F << DamCRLF;
  FGroups.WriteDataToFile(F);
  F << DamCRLF << DamCRLF << DamCRLF;
  FOpenings.WriteDataToFile(F);
  F << DamCRLF << DamCRLF;
  FDams.WriteDataToFile(F);
  F << DamCRLF << DamCRLF << "END" << DamCRLF;
}

void TProteusGFile::LoadDamFile(const std::string& AFileName) {
  GlobalConsole->Writeln("Loading " + AFileName);
  TProteusLoader Loader;
  Loader.LoadFromFile(AFileName);
  LoadFromLoader(Loader);
}

// The name is replaced but the lists are not emptied. Links in the file count from its own first
// record, so they fit only when the lists are empty beforehand. An exception in a later pass
// leaves what the earlier ones added.
void TProteusGFile::LoadFromLoader(TProteusLoader& ALoader) {
  if (ALoader.Count() == 0) throw Exception("Proteus DAM File: " + ALoader.FileName() + " is empty");
  ALoader.ResetFilePosition();
  FName = ALoader.Readline();
  GlobalConsole->Writeln(" Translating DAMs...");
  FDams.ReadDataFromFile(ALoader);
  GlobalConsole->Writeln(" Translating GROUPs...");
  FGroups.ReadDataFromFile(ALoader);
  GlobalConsole->Writeln(" Translating OPENINGSs...");
  FOpenings.ReadDataFromFile(ALoader);
}

} // namespace hulvane
