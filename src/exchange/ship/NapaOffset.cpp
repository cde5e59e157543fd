/*
 * Reads a text listing line by line and turns the tables it recognises into entities of a geometry
 * list. ImportNapaOffset looks at the first words of a line and hands the listing to the matching
 * reader, which takes further lines from the same stream. The two point readers add a named
 * polyline to the document as soon as their table ends. Offset tables instead gather their points
 * per X station in one shared TNapaSections, and only after the last line do these become a single
 * entity named "Hull".
 */
#include "exchange/ship/NapaOffset.h"

#include <fstream>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/ShipExchange.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

namespace {

// Readers share one instance by reference, so a line taken by one is gone for the others, and
// FNumber stays the number of the line last delivered.
class TNapaListing {
public:
  explicit TNapaListing(std::istream& F) : FStream(F) {}
  // The next line; nullopt at the end of the file.
  std::optional<std::string> Next() {
    std::string Line;
    if (!std::getline(FStream, Line)) return std::nullopt;
    ++FNumber;
    // The file is opened in binary mode, so the CR of a CR LF ending arrives here and would
    // otherwise stick to the last word.
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    return Line;
  }
  double Number(const std::string& AText) const {
    try {
      return TextToFloat(AText);
    } catch (const Exception& E) {
      // Adds the line number to the conversion message, so a bad number in a long listing can be
      // located.
      throw EReadError(E.Message() + ", Line " + std::to_string(FNumber));
    }
  }
  int LineNumber() const { return FNumber; }

private:
  std::istream& FStream;
  int FNumber = 0;
};

// Characters AFrom to ATo of the line (counted from 1), trimmed; empty for an empty range.
std::string NapaField(const std::string& ALine, size_t AFrom, size_t ATo) {
  // A column missing from the header has position 0, which makes the range that ends there empty.
  if (AFrom < 1 || ATo < AFrom || AFrom > ALine.size()) return {};
  return Trim(ALine.substr(AFrom - 1, ATo - AFrom + 1));
}

// The position (from 1) of the first occurrence of the letter, blanked once found; 0 when none.
size_t TakeNapaColumn(std::string& AHeader, char ALetter) {
  const size_t Found = AHeader.find(ALetter);
  if (Found == std::string::npos) return 0;
  // Blanking the letter lets a second call with the same letter find the next column group.
  AHeader[Found] = ' ';
  return Found + 1;
}

void AddNapaPolyline(TGeometryList& ADocument, const TPolyline& ALine, const std::string& AName) {
  auto Entity = std::make_unique<TGeoPline>();
  Entity->Polyline().Assign(ALine);
  Entity->SetName(AName);
  ADocument.Add(std::move(Entity));
}

void ReadNapaPointTable(TNapaListing& AListing, const std::string& AName, TGeometryList& ADocument) {
  std::optional<std::string> Line = AListing.Next();
  if (!Line) return;
  std::string Header = *Line;
  // Numbers end under their header letter: with X, Y and Z at 8, 16 and 24, the fields are
  // characters 1-8, 9-16 and 17-24. This group must be taken before the next, since each call
  // consumes its letter.
  const size_t X1 = TakeNapaColumn(Header, 'X'), Y1 = TakeNapaColumn(Header, 'Y'), Z1 = TakeNapaColumn(Header, 'Z');
  const size_t X2 = TakeNapaColumn(Header, 'X'), Y2 = TakeNapaColumn(Header, 'Y'), Z2 = TakeNapaColumn(Header, 'Z');
  TPolyline First;
  TPolyline Second;
  // One line between the header and the rows is skipped.
  if (AListing.Next())
    while ((Line = AListing.Next()) && WordCount(*Line) > 0) {
      const std::string F1 = NapaField(*Line, 1, X1), F2 = NapaField(*Line, X1 + 1, Y1), F3 = NapaField(*Line, Y1 + 1, Z1);
      const std::string F4 = NapaField(*Line, Z1 + 1, X2), F5 = NapaField(*Line, X2 + 1, Y2), F6 = NapaField(*Line, Y2 + 1, Z2);
      // An incomplete triple gives no point. With a single column group X2, Y2 and Z2 are 0, so
      // the second triple stays empty.
      if (!F1.empty() && !F2.empty() && !F3.empty())
        First.Add(AListing.Number(F1), AListing.Number(F2), AListing.Number(F3));
      if (!F4.empty() && !F5.empty() && !F6.empty())
        Second.Add(AListing.Number(F4), AListing.Number(F5), AListing.Number(F6));
    }
  // The right-hand group is collected apart so that its points follow the whole left-hand group
  // instead of alternating with it row by row.
  First.AddPoints(Second);
  AddNapaPolyline(ADocument, First, AName);
}

void ReadNapaPointList(TNapaListing& AListing, const std::string& AName, TGeometryList& ADocument) {
  if (!AListing.Next()) return;
  std::optional<std::string> Line = AListing.Next();
  if (!Line) return;
  std::string Header = *Line;
  const size_t XC = TakeNapaColumn(Header, 'X'), YC = TakeNapaColumn(Header, 'Y'), ZC = TakeNapaColumn(Header, 'Z');
  TPolyline Points;
  // Kept across rows; a field still empty since the first row counts as 0.
  double P[3] = {0, 0, 0};
  while ((Line = AListing.Next()) && WordCount(*Line) > 0) {
    const std::string F[3] = {NapaField(*Line, 1, XC), NapaField(*Line, XC + 1, YC), NapaField(*Line, YC + 1, ZC)};
    bool Any = false;
    for (int I = 0; I < 3; ++I)
      if (!F[I].empty()) {
        // An empty field repeats the value of the line above.
        P[I] = AListing.Number(F[I]);
        Any = true;
      }
    if (Any) Points.Add(P[0], P[1], P[2]);
  }
  AddNapaPolyline(ADocument, Points, AName);
}

// The line that ended the table (to be examined again), or nullopt at the end of the file.
// The stations found so far, found again by their X without a walk along the list.
class TNapaSections {
public:
  TPolyline& Find(double AX) {
    // Stations match only on exactly equal doubles, without a tolerance.
    const auto Found = FIndex.find(AX);
    if (Found != FIndex.end()) return *Found->second;
    auto Section = std::make_unique<TPolyline>();
    Section->SetX(AX);
    TPolyline& Added = *Section;
    FList.Add(std::move(Section));
    FIndex.emplace(AX, &Added);
    return Added;
  }
  TPolylineList& List() { return FList; }

private:
  TPolylineList FList;
  std::map<double, TPolyline*> FIndex;
};

// The line after the heading gives one value per Y column, and rows need exactly AWords words.
// With heading "X Y Y", values "Z=0 Z=1.5" and row "10 2 3", station 10 receives (10, 2, 0) and
// (10, 3, 1.5).
std::optional<std::string> ReadNapaOffsetTable(TNapaListing& AListing, int AWords, TNapaSections& ASections) {
  std::optional<std::string> Line = AListing.Next();
  if (!Line) return std::nullopt;
  std::vector<double> Columns;
  const std::vector<std::string> Values = WordList(*Line);
  for (int I = 0; I < AWords - 1 && I < static_cast<int>(Values.size()); ++I) {
    const std::string& Word = Values[static_cast<size_t>(I)];
    const size_t Equals = Word.find('=');
    // Unlike the cells below, a column value that is no number raises an error, because a whole
    // column depends on it.
    Columns.push_back(AListing.Number(Equals == std::string::npos ? Word : Word.substr(Equals + 1)));
  }
  if (!AListing.Next()) return std::nullopt;
  while ((Line = AListing.Next())) {
    const std::vector<std::string> Words = WordList(*Line);
    // The line is already consumed, so it is handed back; it may be the heading of another table.
    if (static_cast<int>(Words.size()) != AWords) return Line;
    double X = 0;
    if (!TryTextToFloat(Words[0], X)) continue;
    for (size_t K = 1; K < Words.size() && K - 1 < Columns.size(); ++K) {
      double Y = 0;
      // A dash or other non-number in a cell is no point.
      if (TryTextToFloat(Words[K], Y)) ASections.Find(X).Add(X, Y, Columns[K - 1]);
    }
  }
  return std::nullopt;
}

} // namespace

// Searches linearly for an exactly equal X and appends a new section when there is none, so the
// list is not kept in X order. The list owns the returned section.
TPolyline& FindOrAddSection(TPolylineList& ASections, double AX) {
  for (int I = 0; I < ASections.Count(); ++I)
    if (ASections.GetPolyline(I)->X() == AX) return *ASections.GetPolyline(I);
  auto Section = std::make_unique<TPolyline>();
  Section->SetX(AX);
  TPolyline& Result = *Section;
  ASections.Add(std::move(Section));
  return Result;
}

void ImportNapaOffset(std::istream& F, TGeometryList& ADocument) {
  TDocumentUpdate Update(ADocument);
  TNapaListing Listing(F);
  TNapaSections Sections;
  std::optional<std::string> Line = Listing.Next();
  while (Line) {
    const std::vector<std::string> Words = WordList(*Line);
    const int N = static_cast<int>(Words.size());
    std::optional<std::string> Again;
    if (N > 2 && Words[0] == "table" && Words[1] == "for:") {
      ReadNapaPointTable(Listing, Words[2], ADocument);
    } else if (N > 2 && Words[0] == "LIST" && Words[1] == "OF") {
      // The name is the fourth word, and empty when the line has only three.
      ReadNapaPointList(Listing, N > 3 ? Words[3] : std::string(), ADocument);
    } else if (N > 1 && Words[0] == "X" && Words[1] == "Y") {
      Again = ReadNapaOffsetTable(Listing, N, Sections);
    }
    // A handed-back line is examined before another is read.
    Line = Again ? Again : Listing.Next();
  }
  if (Sections.List().Count() == 0) {
    // Without stations no hull is added, but the polylines added so far still need the commit.
    Update.CommitSomething("NAPA offset import");
    return;
  }
  auto Hull = std::make_unique<TGeoPList>();
  Hull->PolyList().Assign(Sections.List());
  // Stations stand in the order the tables first mentioned them, so they are sorted once all
  // tables are merged.
  Hull->PolyList().XSort();
  Hull->SetName("Hull");
  ADocument.Add(std::move(Hull));
  Update.CommitSomething("NAPA offset import");
}

void ImportNapaOffset(const std::string& AFileName, TGeometryList& ADocument) {
  std::ifstream F(AFileName, std::ios::binary);
  if (!F) throw Exception("Cannot open file \"" + AFileName + "\"");
  ImportNapaOffset(F, ADocument);
}

void InstallNapaOffsetFileInterfaces() {
  RegisterFileInterfaceEntry("ImportNapaOffset",
                             [](const TFileInterfaceCall& C) { ImportNapaOffset(C.FileName, C.Document); });
}

} // namespace hulvane
