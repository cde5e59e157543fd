/*
 * Reads and writes comma-separated yacht offset text through one model of header, parameters,
 * dimensions and stations. Loading takes one line at a time, splits it into trimmed fields and
 * converts them by their place, so a failed conversion can name its line. The counts in the
 * dimension and station lines alone decide how many lines are read after them. Saving checks the
 * limits, turns every section into a TOFFSection, and only then writes the lines in the order
 * loading expects.
 */
#include "exchange/ship/OFFFile.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <utility>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/Geom.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

TOFFDateTime OFFLocalNow() {
  const std::time_t Now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm Local{};
  localtime_r(&Now, &Local);
  return TOFFDateTime{Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour, Local.tm_min, Local.tm_sec};
}

// The comma-separated fields of a line, each trimmed; a missing field reads as empty.
class TOFFFields {
public:
  TOFFFields(const std::string& ALine, int ALineNumber) : FLineNumber(ALineNumber) {
    size_t Start = 0;
    // A line with n commas gives n + 1 fields, so an empty line still gives one empty field and
    // "a,,b" gives "a", "" and "b".
    while (true) {
      const size_t Comma = ALine.find(',', Start);
      FList.push_back(Trim(ALine.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start)));
      if (Comma == std::string::npos) break;
      Start = Comma + 1;
    }
  }
  // N counts from 1 and must not be lower, since N - 1 is the index.
  std::string Text(int N) const { return N <= static_cast<int>(FList.size()) ? FList[static_cast<size_t>(N - 1)] : ""; }
  double Real(int N) const {
    return Checked([&] { return TextToFloat(Text(N)); });
  }
  int32_t Integer(int N) const {
    return Checked([&] { return StrToInt(Text(N)); });
  }
  // Runs a conversion and raises its error again as EReadError with the line number added, which
  // the converter itself is not given.
  template <typename F>
  auto Checked(F&& AConvert) const -> decltype(AConvert()) {
    try {
      return AConvert();
    } catch (const Exception& E) {
      throw EReadError(E.Message() + ", Line " + std::to_string(FLineNumber));
    }
  }

private:
  std::vector<std::string> FList;
  int FLineNumber;
};

class TOFFLines {
public:
  explicit TOFFLines(std::istream& F) : FStream(F) {}
  // The next line; raises at the end of the text.
  TOFFFields Next() {
    std::string Line;
    ++FNumber;
    if (!std::getline(FStream, Line)) throw EReadError("Read beyond end of file, Line " + std::to_string(FNumber));
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    return TOFFFields(Line, FNumber);
  }
  int Number() const { return FNumber; }

private:
  std::istream& FStream;
  int FNumber = 0;
};

// "hh:nn:ss" and "dd/mm/yy" (any of ":", "/", ".", "-" between the numbers).
bool ReadOFFNumbers(const std::string& AText, int (&ANumbers)[3]) {
  std::string Part;
  int Index = 0;
  for (size_t I = 0; I <= AText.size(); ++I) {
    // One step past the end acts as a closing separator, so the last number is stored by the same
    // branch as the others; "12:30:05" fills 12, 30 and 5.
    const char C = I < AText.size() ? AText[I] : ':';
    if (C >= '0' && C <= '9') {
      // At most five digits get through, which keeps std::stoi within the range of int.
      if (Part.size() > 4) return false;
      Part += C;
    } else if (C == ':' || C == '/' || C == '.' || C == '-') {
      // Refuses an empty number, as in "12::30", and a fourth one that would run past the array.
      if (Part.empty() || Index > 2) return false;
      ANumbers[Index++] = std::stoi(Part);
      Part.clear();
    } else {
      return false;
    }
  }
  return Index == 3;
}

TOFFDateTime ReadOFFDateTime(const std::string& ATime, const std::string& ADate) {
  int T[3];
  int D[3];
  if (!ReadOFFNumbers(ATime, T) || !ReadOFFNumbers(ADate, D) || T[0] > 23 || T[1] > 59 || T[2] > 59 || D[0] < 1 ||
      D[0] > 31 || D[1] < 1 || D[1] > 12)
    throw EReadError("'" + ATime + ", " + ADate + "' is not a valid date and time, Line 1");
  // Two-digit years are of this century up to 49, of the last from 50.
  const int Year = D[2] < 50 ? 2000 + D[2] : D[2] < 100 ? 1900 + D[2] : D[2];
  return TOFFDateTime{Year, D[1], D[0], T[0], T[1], T[2]};
}

} // namespace

TOFFClock& OFFFileClock() {
  static TOFFClock Clock = OFFLocalNow;
  return Clock;
}

TOFFFileFormHook& OFFFileFormHook() {
  static TOFFFileFormHook Hook;
  return Hook;
}

TOFFFile::TOFFFile() : FileDateTime(OFFFileClock() ? OFFFileClock()() : OFFLocalNow()) {}

void TOFFFile::LoadFromFile(const std::string& AFileName) {
  std::ifstream F(AFileName, std::ios::binary);
  if (!F) throw Exception("Cannot open file \"" + AFileName + "\"");
  LoadFromStream(F);
}

void TOFFFile::LoadFromStream(std::istream& F) {
  TOFFLines Lines(F);
  const TOFFFields Header = Lines.Next();
  FileDateTime = ReadOFFDateTime(Header.Text(1), Header.Text(2));
  Measurer = Header.Text(3);
  Units = Header.Integer(4) > 0 ? ouMetric : ouImperial;
  // Field 5, where saving puts the file name, is passed over.
  YachtName = Header.Text(6);
  SeriesDate = Header.Text(7);
  for (int Row = 0; Row < 2; ++Row) {
    const TOFFFields P = Lines.Next();
    for (int I = 0; I < 4; ++I) Params[static_cast<size_t>(Row * 4 + I)] = P.Real(I + 1);
  }
  const TOFFFields Dimensions = Lines.Next();
  const int32_t NumSections = Dimensions.Integer(1);
  if (NumSections < 0) throw EReadError("Number of sections below 0, Line " + std::to_string(Lines.Number()));
  LOA = Dimensions.Real(2);
  SFJ = Dimensions.Real(3);
  SFBI = Dimensions.Real(4);
  // Cleared only now, so a bad header or dimension line leaves the former sections in place.
  FSections.Clear();
  for (int32_t S = 0; S < NumSections; ++S) {
    const TOFFFields Head = Lines.Next();
    const double X = Head.Real(1);
    const int32_t NumPoints = Head.Integer(2);
    if (NumPoints < 0) throw EReadError("Number of points below 0, Line " + std::to_string(Lines.Number()));
    auto Section = std::make_unique<TOFFSection>();
    Section->SID = Head.Integer(3);
    Section->SCD = Head.Integer(4);
    for (int32_t P = 0; P < NumPoints; ++P) {
      const TOFFFields Point = Lines.Next();
      // The line holds height before half-breadth, while Add takes X, Y, Z.
      const double Z = Point.Real(1);
      const double Y = Point.Real(2);
      const int32_t N = Point.Integer(3);
      Section->Add(X, Y, Z)->N = N;
    }
    // A station without points still reads back at its place.
    if (NumPoints == 0) Section->SetX(X);
    FSections.Add(std::move(Section));
  }
}

void TOFFFile::CheckLimits(const TPolylineList& ASections) {
  if (ASections.Count() > MaxSections)
    throw Exception("Number of Sections exceed safe maximum (" + std::to_string(MaxSections) + ")");
  for (int I = 0; I < ASections.Count(); ++I)
    if (ASections.GetPolyline(I)->Count() > MaxPoints)
      throw Exception(Format("Number of Points on Section %d exceed safe maximum (%d)", I, MaxPoints));
}

void TOFFFile::SaveToStream(std::ostream& F, const std::string& AFileName) {
  CheckLimits(FSections);
  // The writing loop below casts without a check, so every plain section is replaced here first,
  // at the same index. Assign has to copy before Delete takes the source out of the list.
  for (int I = 0; I < FSections.Count(); ++I) {
    if (dynamic_cast<TOFFSection*>(FSections.GetPolyline(I)) != nullptr) continue;
    auto Section = std::make_unique<TOFFSection>();
    Section->Assign(*FSections.GetPolyline(I));
    FSections.Delete(I);
    FSections.Insert(I, std::move(Section));
  }
  const TOFFDateTime& D = FileDateTime;
  // Only the last two digits of the year are written; adding 100 keeps the remainder between 0 and
  // 99 for a negative year too, -5 giving 95.
  const std::string Moment =
      Format(" %.2d:%.2d:%.2d, %.2d/%.2d/%.2d", D.Hour, D.Minute, D.Second, D.Day, D.Month, ((D.Year % 100) + 100) % 100);
  // A comma inside a text would split its field and shift the fields after it.
  const auto Field = [](const std::string& AText) { return ReplaceCharacter(AText, ',', ' '); };
  const std::string Name = std::filesystem::path(AFileName).filename().string();
  F << FormatWithDecimalPoint("%s,%5s,%4d,%-7s,%-24s,%5s ", Moment, Field(Measurer), Units == ouMetric ? 1 : 0,
                              Field(Name), Field(YachtName), Field(SeriesDate))
    << "\n";
  for (int Row = 0; Row < 2; ++Row) {
    const size_t B = static_cast<size_t>(Row * 4);
    F << FormatWithDecimalPoint("%7.3f,%7.3f,%7.3f,%7.3f", Params[B], Params[B + 1], Params[B + 2], Params[B + 3])
      << "\n";
  }
  F << FormatWithDecimalPoint("%7d,%-7.3f,%7.3f,%6.3f", FSections.Count(), LOA, SFJ, SFBI) << "\n";
  for (int I = 0; I < FSections.Count(); ++I) {
    const auto& Section = static_cast<const TOFFSection&>(*FSections.GetPolyline(I));
    // The station's number, counted from 1, closes the line; loading does not read it.
    F << FormatWithDecimalPoint("%10.4f,%3d,%3d,%3d,%4d", Section.X(), Section.Count(), Section.SID, Section.SCD, I + 1)
      << "\n";
    for (int P = 0; P < Section.Count(); ++P) {
      const TRPoint* Point = Section.GetPoint(P);
      F << FormatWithDecimalPoint("%10.4f,%10.4f,%3d", Point->Z, Point->Y, Point->N) << "\n";
    }
  }
}

void TOFFFile::SaveToFile(const std::string& AFileName) {
  // The whole text is built before the file is opened, so a broken limit raises while an existing
  // file is still untouched.
  std::ostringstream Text;
  SaveToStream(Text, AFileName);
  std::ofstream F(AFileName, std::ios::binary | std::ios::trunc);
  if (!F) throw Exception("Cannot create file \"" + AFileName + "\"");
  F << Text.str();
  // Flushing here brings a failed write, such as on a full disk, to light before the stream closes
  // without a word.
  if (!F.flush()) throw Exception("Cannot write file \"" + AFileName + "\"");
}

bool TOFFFile::SaveToFile() {
  std::string Name;
  // Without a form installed the answer is the same as for a cancel, and nothing is written.
  if (!OFFFileFormHook() || !OFFFileFormHook()(*this, Name)) return false;
  SaveToFile(Name);
  return true;
}

} // namespace hulvane
