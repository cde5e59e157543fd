/*
 * Reads, holds and writes the line-based text of a hull and its compartments. LoadFromStream takes
 * the header and the lettered blocks from a TSusReader, and TSus::ReadFromFile takes each object's
 * lines from the same reader, so every read must consume exactly its own lines. The order of the
 * list carries meaning: object 0 is the hull, and the ships are runs of objects counted back from
 * the end. Add gives each object its parent, which StockHolmFlag needs when the object is written.
 */
#include "exchange/ship/Sus.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <utility>

#include "exchange/ship/ShipExchange.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

const char* const SusCRLF = "\r\n";

// Values are rounded to three decimals on writing, so 1.23456 is stored as 1.235 and does not read
// back exactly.
std::string SusReal10(double AValue) { return Format("%10.3f", AValue); }
std::string SusInt10(int AValue) { return Format("%10d", AValue); }

} // namespace

// ------------------------------------------------------------------------------------------------
// TSusReader

const std::string& TSusReader::ReadLine() {
  // The count rises even when no line is left, so an error past the end names the line that was
  // expected.
  ++FFileLine;
  FLine.clear();
  // Only a hard stream failure throws here. A plain end of file gives an empty line, which the
  // callers' word counts then reject where numbers are due.
  if (FFile.bad()) throw Exception("SUSFILE ERROR: Unexpected end of File");
  if (std::getline(FFile, FLine)) {
    if (!FLine.empty() && FLine.back() == '\r') FLine.pop_back();
  } else {
    FLine.clear();
  }
  return FLine;
}

// peek also gives eof on a stream that has already failed, so a loop on AtEnd stops in that case
// too.
bool TSusReader::AtEnd() { return FFile.peek() == std::char_traits<char>::eof(); }

std::vector<std::string> TSusReader::Words() const { return ShipFileWords(FLine); }

// The line number is joined directly to AText, so AText has to end with its "Line: " label.
void TSusReader::CountError(const std::string& AText) const {
  throw Exception(AText + std::to_string(FFileLine) + SusCRLF + "File Line: " + FLine);
}

int TSusReader::Integer(const std::string& AWord) const {
  int Value = 0;
  if (!ShipFileInteger(AWord, Value))
    throw Exception("Invalid Data: Unable to convert string to Integer (" + AWord + ")" + SusCRLF + "Line: " +
                    std::to_string(FFileLine) + SusCRLF + "File Line: " + FLine);
  return Value;
}

double TSusReader::Real(const std::string& AWord) const {
  double Value = 0;
  if (!TryTextToFloat(AWord, Value))
    throw Exception("Invalid Data: Unable to convert string to float (" + AWord + ")" + SusCRLF + "Line: " +
                    std::to_string(FFileLine) + SusCRLF + "File Line: " + FLine);
  return Value;
}

// ------------------------------------------------------------------------------------------------
// TSus

TSus::TSus() : FPolyLines(std::make_unique<TPolylineList>()) {}
TSus::~TSus() = default;

// The parent and the stored box are not copied. A copy therefore has no ship flag until
// TSusFile::Add gives it a parent, and Add computes its box as well.
void TSus::Assign(const TSus& ASus) {
  FPolyLines->Assign(*ASus.FPolyLines);
  FName = ASus.FName;
  FMirrored = ASus.FMirrored;
  FPermeability = ASus.FPermeability;
  FSelected = false;
  FHide = false;
}

std::unique_ptr<TSus> TSus::Copy() const {
  auto Result = std::make_unique<TSus>();
  Result->Assign(*this);
  return Result;
}

// For a mirrored object the Y limit with the larger magnitude is used on both sides: sections from
// 0 to 8 give a box from -8 to 8.
void TSus::FindMaxMin() {
  FMaxMin = FPolyLines->MaxMin();
  if (FMirrored && !FMaxMin.Unassigned()) {
    if (std::fabs(FMaxMin.MinY) < std::fabs(FMaxMin.MaxY))
      FMaxMin.MinY = -FMaxMin.MaxY;
    else if (std::fabs(FMaxMin.MinY) > std::fabs(FMaxMin.MaxY))
      FMaxMin.MaxY = -FMaxMin.MinY;
  }
}

// The box is computed anew on each call, because PolyLines lets callers change the sections
// without notice.
TMaxMin TSus::MaxMin() {
  FindMaxMin();
  return FMaxMin;
}

// Only the last ship's size matters, since its run ends the list. With 6 objects and a last ship
// of 2, the indices above 6 - 1 - 2 = 3, that is 4 and 5, give 1.
int TSus::StockHolmFlag() const {
  if (FParent == nullptr) return 0;
  int Last = 0;
  switch (FParent->NumShips()) {
    case 1: Last = FParent->NumShip1(); break;
    case 2: Last = FParent->NumShip2(); break;
    case 3: Last = FParent->NumShip3(); break;
    default: return 0;
  }
  const TSus* First = FParent->GetObjectByName(FName);
  int Index = -1;
  for (int I = 0; I < FParent->Count(); ++I)
    if (FParent->GetObject(I) == First) Index = I;
  return Index > FParent->Count() - 1 - Last ? 1 : 0;
}

// The first line differs by kind. A hull needs only its section count, while a compartment has the
// count, the permeability, a third word that is not used here, and the name from the fourth word
// on.
void TSus::ReadFromFile(TSusReader& AReader, bool AHull) {
  AReader.ReadLine();
  std::vector<std::string> Words = AReader.Words();
  if (AHull && Words.empty()) AReader.CountError("Invalid Data: Expected 1 Number\r\nLine: ");
  if (!AHull && Words.size() < 3) AReader.CountError("Invalid Data: Expected at least 3 Numbers\r\nLine: ");
  const int Sections = AReader.Integer(Words[0]);
  if (!AHull) {
    FPermeability = AReader.Real(Words[1]);
    std::string Name;
    // The name was split into words and is joined again with single blanks, so "Tank  3" with two
    // blanks becomes "Tank 3".
    for (size_t I = 3; I < Words.size(); ++I) Name += (Name.empty() ? "" : " ") + Words[I];
    FName = Trim(Name);
  }
  // Sections are gathered aside and replace the old ones only after all have been read. If a line
  // fails, the old sections remain, though the name and permeability may already be new.
  auto Sections_ = std::make_unique<TPolylineList>();
  for (int S = 0; S < Sections; ++S) {
    AReader.ReadLine();
    Words = AReader.Words();
    if (Words.size() < 3) AReader.CountError("Invalid Data: Expected at least 3 Numbers\r\nLine: ");
    const int Points = AReader.Integer(Words[0]);
    const double Station = AReader.Real(Words[1]);
    int Flag = 0;
    bool Symmetric = false;
    // The flag may be written as an integer or as a real number, so "1" and "1.0" both mean
    // mirrored, and "2" does not.
    if (ShipFileInteger(Words[2], Flag)) {
      Symmetric = Flag == 1;
    } else {
      Symmetric = std::round(AReader.Real(Words[2])) == 1.0;
    }
    // The flag belongs to the whole object, so the last section read decides it.
    FMirrored = Symmetric;
    auto Section = std::make_unique<TPolyline>();
    for (int P = 0; P < Points; ++P) {
      AReader.ReadLine();
      Words = AReader.Words();
      if (Words.size() != 2) AReader.CountError("Invalid Data: Expected 2 Numbers\r\nLine: ");
      // The file gives only Y and Z for a point. X comes from the section's own line, which puts
      // all its points at one station.
      Section->Add(Station, AReader.Real(Words[0]), AReader.Real(Words[1]));
    }
    // A section without points keeps its station.
    if (Section->Count() == 0) Section->SetX(Station);
    Sections_->Add(std::move(Section));
  }
  FPolyLines = std::move(Sections_);
  // A hull is mirrored whatever its section flags say, and it gets a fixed name because its first
  // line is not searched for one.
  if (AHull) {
    FMirrored = true;
    FName = "Hull";
  }
}

// The name goes last, behind three other words, because ReadFromFile takes it from the fourth word
// on. Mirrored is a property of the object but is repeated on each section line, as 1 or 2.
void TSus::WriteToFile(std::ostream& F) const {
  F << SusInt10(FPolyLines->Count()) << ' ' << SusReal10(FPermeability) << ' ' << StockHolmFlag() << ' ' << FName << SusCRLF;
  for (const auto& Section : *FPolyLines) {
    F << SusInt10(Section->Count()) << ' ' << SusReal10(Section->X()) << ' ' << (FMirrored ? 1 : 2) << SusCRLF;
    for (int I = 0; I < Section->Count(); ++I) {
      const TRPoint* P = Section->GetPoint(I);
      F << SusReal10(P->Y) << ' ' << SusReal10(P->Z) << SusCRLF;
    }
  }
}

// ------------------------------------------------------------------------------------------------
// TSusFile

TSusFile::TSusFile() = default;
TSusFile::~TSusFile() = default;

void TSusFile::Clear() {
  // The selection is a plain pointer into the list, so it is dropped before the objects are freed.
  FSelected = nullptr;
  FList.clear();
}

void TSusFile::ClearAll() {
  FMarginLine.reset();
  FName.clear();
  FLength = FBeam = FDepth = FParam4 = 0;
  FNumShips = FNumShip1 = FNumShip2 = FNumShip3 = 0;
  FOptions = {};
  Clear();
}

// ASus must not be null. The returned pointer stays valid while the list grows, because the list
// holds pointers to the objects, and ends when the objects are cleared.
TSus* TSusFile::Add(std::unique_ptr<TSus> ASus) {
  ASus->FindMaxMin();
  ASus->FParent = this;
  FList.push_back(std::move(ASus));
  return FList.back().get();
}

// The list is emptied before ASusFile is read, so the source must be a different object. The
// copies go through Add to get this file as their parent, and the selection is not carried over.
void TSusFile::Assign(const TSusFile& ASusFile) {
  Clear();
  for (const auto& S : ASusFile.FList) Add(S->Copy());
  FOptions = ASusFile.FOptions;
  FName = ASusFile.FName;
  FLength = ASusFile.FLength;
  FBeam = ASusFile.FBeam;
  FDepth = ASusFile.FDepth;
  FParam4 = ASusFile.FParam4;
  FNumShips = ASusFile.FNumShips;
  FNumShip1 = ASusFile.FNumShip1;
  FNumShip2 = ASusFile.FNumShip2;
  FNumShip3 = ASusFile.FNumShip3;
}

std::unique_ptr<TSusFile> TSusFile::Copy() const {
  auto Result = std::make_unique<TSusFile>();
  Result->Assign(*this);
  return Result;
}

TSus* TSusFile::GetObject(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[static_cast<size_t>(Index)].get();
}

// The ships lie one after another at the end of the list. With 10 objects and ships of 2, 3 and 1,
// ship one starts at 10 - 2 - 3 - 1 = 4, ship two at 6 and ship three at 9. GetObject checks only
// the bounds of the whole list, so Index must stay below the ship's own count.
TSus* TSusFile::GetObjectS1(int Index) const { return GetObject(Index + Count() - FNumShip1 - FNumShip2 - FNumShip3); }
TSus* TSusFile::GetObjectS2(int Index) const { return GetObject(Index + Count() - FNumShip2 - FNumShip3); }
TSus* TSusFile::GetObjectS3(int Index) const { return GetObject(Index + Count() - FNumShip3); }

TSus* TSusFile::GetObjectByName(const std::string& AName) const {
  for (const auto& S : FList)
    if (S->Name() == AName) return S.get();
  return nullptr;
}

int TSusFile::NumSections() const {
  int Result = 0;
  for (const auto& S : FList) Result += S->PolyLines().Count();
  return Result;
}

TMaxMin TSusFile::MaxMin() const {
  TMaxMin Result;
  Result.Clear();
  for (const auto& S : FList) {
    const TMaxMin Box = S->MaxMin();
    // Objects without an assigned box are left out of the union.
    if (!Box.Unassigned()) Result.Add(Box);
  }
  return Result;
}

// An existing polyline is emptied and reused, so references to it stay valid. The options are not
// touched: the line is saved only when soA and soMarginLine are both set.
TPolyline& TSusFile::CreateMarginLine() {
  if (FMarginLine)
    FMarginLine->Clear();
  else
    FMarginLine = std::make_unique<TPolyline>();
  return *FMarginLine;
}

// ASus should be null or an object of this file, since Clear resets the pointer only together with
// this file's own list.
void TSusFile::SetSelected(TSus* ASus) {
  for (const auto& S : FList) S->SetSelected(false);
  FSelected = ASus;
  if (ASus != nullptr) ASus->SetSelected(true);
}

// soShipInfo is not set here, and without it SaveToStream leaves these numbers out.
void TSusFile::SetShips(int ANumShips, int ANumShip1, int ANumShip2, int ANumShip3) {
  FNumShips = ANumShips;
  FNumShip1 = ANumShip1;
  FNumShip2 = ANumShip2;
  FNumShip3 = ANumShip3;
}

TSusPropertiesFormHook& SusPropertiesFormHook() {
  // A local static is built on the first call, so the hook can be filled while other static
  // objects are still being initialised.
  static TSusPropertiesFormHook Hook;
  return Hook;
}

void TSusFile::Properties() {
  if (SusPropertiesFormHook()) SusPropertiesFormHook()(*this, FDlgReadOnly);
}

void TSusFile::LoadFromFile(const std::string& AFileName) {
  std::error_code Error;
  // The error code overload reports a bad path as false instead of throwing. Both checks come
  // before the stream is parsed, so a file that cannot be opened leaves the present content as it
  // was.
  if (!std::filesystem::is_regular_file(AFileName, Error)) throw Exception("Sus File: " + AFileName + " not found");
  std::ifstream F(AFileName, std::ios::binary);
  if (!F) throw EInOutError(LastIOResultMessage(2) + " " + AFileName);
  LoadFromStream(F);
}

void TSusFile::LoadFromStream(std::istream& F) {
  Clear();
  FOptions = {};
  FNumShips = FNumShip1 = FNumShip2 = FNumShip3 = 0;
  FMarginLine.reset();
  TSusReader R(F);
  try {
    FName = R.ReadLine();
    R.ReadLine();
    std::vector<std::string> Words = R.Words();
    if (Words.size() != 4) R.CountError("Invalid Data: Expected 4 Numbers\r\nLine: ");
    FLength = R.Real(Words[0]);
    FBeam = R.Real(Words[1]);
    FDepth = R.Real(Words[2]);
    FParam4 = R.Real(Words[3]);
    // The hull has no letter in front of it and must follow the header directly. Adding it first
    // makes it object 0.
    auto Hull = std::make_unique<TSus>();
    Hull->ReadFromFile(R, true);
    Add(std::move(Hull));
    while (!R.AtEnd()) {
      // The line is copied because ReadLine returns a reference to a buffer that the next read
      // overwrites. Lines that are not exactly "A", "B" or "C" are passed over.
      const std::string Line = R.ReadLine();
      if (Line == "A") {
        R.ReadLine();
        Words = R.Words();
        if (Words.empty()) R.CountError("Invalid Data: Expected 1 Number\r\nLine: ");
        const int Points = R.Integer(Words[0]);
        // The option is set even for a count of 0, so that an empty block is written out again.
        FOptions.Include(soA);
        if (Points > 0) {
          TPolyline& Margin = CreateMarginLine();
          for (int I = 0; I < Points; ++I) {
            R.ReadLine();
            Words = R.Words();
            if (Words.size() != 3) R.CountError("Invalid Data: Expected 3 Numbers\r\nLine: ");
            Margin.Add(R.Real(Words[0]), R.Real(Words[1]), R.Real(Words[2]));
          }
          FOptions.Include(soMarginLine);
        } else {
          // A block without points also removes a margin line read from an earlier block.
          FMarginLine.reset();
          FOptions.Exclude(soMarginLine);
        }
      } else if (Line == "B") {
        R.ReadLine();
        Words = R.Words();
        if (Words.empty()) R.CountError("Invalid Data: Expected Ship Information\r\nLine: ");
        const int Compartments = R.Integer(Words[0]);
        // Ship data counts only when all five words are there; a shorter line gives just the
        // compartments. "12 2 5 3 0" means 12 compartments and two ships of 5 and 3, and the fifth
        // word is then not converted.
        if (Words.size() >= 5) {
          FOptions.Include(soShipInfo);
          // A later ship line replaces an earlier one whole: counts of ships it does not have
          // are none, as they are when the file has this line alone (they would be written and
          // then read back as none).
          FNumShip1 = FNumShip2 = FNumShip3 = 0;
          FNumShips = R.Integer(Words[1]);
          if (FNumShips > 0) FNumShip1 = R.Integer(Words[2]);
          if (FNumShips > 1) FNumShip2 = R.Integer(Words[3]);
          if (FNumShips > 2) FNumShip3 = R.Integer(Words[4]);
        }
        for (int I = 0; I < Compartments; ++I) {
          auto Compartment = std::make_unique<TSus>();
          Compartment->ReadFromFile(R, false);
          Add(std::move(Compartment));
        }
      } else if (Line == "C") {
        // "C" alone stands for all three dummy blocks. The lines after it, with "D" and "E", match
        // no branch and are skipped.
        FOptions.Include(soCDE);
      }
    }
  } catch (...) {
    // The objects go, so that no half-read list remains. The name, header values and options keep
    // whatever was read before the failure.
    Clear();
    throw;
  }
}

void TSusFile::SaveToFile(const std::string& AFileName) const {
  // The test comes before the file is opened, since opening truncates and would empty an existing
  // file.
  if (FList.empty()) return;
  std::ofstream F(AFileName, std::ios::binary | std::ios::trunc);
  if (!F) throw EInOutError(LastIOResultMessage(5) + " " + AFileName);
  SaveToStream(F);
  // Flushing brings out errors still held back by buffering, so that the check below sees them.
  F.flush();
  if (!F) throw EInOutError(LastIOResultMessage(5) + " " + AFileName);
}

void TSusFile::SaveToStream(std::ostream& F) const {
  if (FList.empty()) return;
  F << FName << SusCRLF;
  F << SusReal10(FLength) << ' ' << SusReal10(FBeam) << ' ' << SusReal10(FDepth) << ' ' << SusReal10(FParam4) << SusCRLF;
  FList.front()->WriteToFile(F);
  if (FOptions.Contains(soA)) {
    F << "A" << SusCRLF;
    // Both the option and the polyline are needed. Otherwise the block is written with a count of
    // 0, which LoadFromStream reads as no margin line.
    if (FOptions.Contains(soMarginLine) && FMarginLine) {
      F << FMarginLine->Count() << SusCRLF;
      for (int I = 0; I < FMarginLine->Count(); ++I) {
        const TRPoint* P = FMarginLine->GetPoint(I);
        F << SusReal10(P->X) << ' ' << SusReal10(P->Y) << ' ' << SusReal10(P->Z) << SusCRLF;
      }
    } else {
      F << "0" << SusCRLF;
    }
  }
  F << "B" << SusCRLF;
  // The hull at index 0 is not counted as a compartment, which is also why the loop below starts
  // at 1.
  const int N = Count() - 1;
  if (FOptions.Contains(soShipInfo))
    F << N << ' ' << FNumShips << ' ' << FNumShip1 << ' ' << FNumShip2 << ' ' << FNumShip3 << SusCRLF;
  else
    F << SusInt10(N) << SusCRLF;
  for (size_t I = 1; I < FList.size(); ++I) FList[I]->WriteToFile(F);
  // These lines are fixed and carry no data from the model.
  if (FOptions.Contains(soCDE))
    for (const char* Line : {"C", "0", "D", "1", "0.0 0.0", "E", "0.0", "1", "0.0 0.0"}) F << Line << SusCRLF;
}

// ------------------------------------------------------------------------------------------------
// Ship definition

TSusShipDefinition SusShipDefinition(int ACount, int AFirst1, int AFirst2, int AFirst3) {
  // The ships are worked out from the last to the first, each running up to the start of the next
  // and the last one up to ACount. With 10 objects and starts at 4, 6 and 9, ship three gets 10 -
  // 9 = 1, ship two 9 - 6 = 3 and ship one 6 - 4 = 2.
  TSusShipDefinition D;
  std::string Error2;
  if (AFirst3 >= 0) {
    D.NumShip3 = ACount - AFirst3;
    D.NumShips = 3;
  } else {
    D.NumShip3 = 0;
    D.NumShips = 2;
  }
  // Each step may lower the number of ships set before it: without a second ship one is left, and
  // without a first ship none, whatever later starts were given.
  if (AFirst2 < 0) {
    D.NumShip2 = 0;
    D.NumShips = 1;
  } else if (AFirst3 < 0) {
    D.NumShip2 = ACount - AFirst2;
    D.NumShips = 2;
  } else {
    D.NumShip2 = AFirst3 - AFirst2;
    if (AFirst2 == AFirst3)
      Error2 = "ERROR: Ship2 is empty";
    else if (AFirst3 < AFirst2)
      Error2 = "ERROR: Ship3 starts at an invalid compartment";
  }
  std::string Error1;
  if (AFirst1 < 0) {
    D.NumShip1 = 0;
    D.NumShips = 0;
  } else if (AFirst2 < 0) {
    D.NumShip1 = ACount - AFirst1;
    D.NumShips = 1;
  } else {
    D.NumShip1 = AFirst2 - AFirst1;
    if (AFirst1 == AFirst2)
      Error1 = "ERROR: Ship1 is empty";
    else if (AFirst2 < AFirst1)
      Error1 = "ERROR: Ship2 starts at an invalid compartment";
  }
  // An error about ship one goes before one about ship two. The counts are filled in even then and
  // can be zero or negative, so Error has to be looked at before they are used.
  D.Error = !Error1.empty() ? Error1 : Error2;
  return D;
}

std::string SusShipLineText(const TSusFile& AFile) {
  // Without this test an empty file would show -1 compartments.
  if (AFile.Count() == 0) return "File has no hull or compartment definitions";
  std::string Text = std::to_string(AFile.Count() - 1) + " ";
  if (!AFile.Options().Contains(soShipInfo)) return Text;
  Text += std::to_string(AFile.NumShips()) + " ";
  // Only the counts of defined ships are shown. For 13 objects and two ships of 5 and 3 the text
  // is "12 2 5 3 ", with a blank at the end.
  if (AFile.NumShips() > 0) Text += std::to_string(AFile.NumShip1()) + " ";
  if (AFile.NumShips() > 1) Text += std::to_string(AFile.NumShip2()) + " ";
  if (AFile.NumShips() > 2) Text += std::to_string(AFile.NumShip3()) + " ";
  return Text;
}

} // namespace hulvane
