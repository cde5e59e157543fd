/*
 * Reads and writes a text format with one item per line, whose counts tell the reader how many
 * lines follow. Loading walks the stream once through a helper that counts lines, and a badly
 * formed line throws a local error that unwinds to a single handler, so a caller sees either the
 * complete set of sections or none. Saving writes the same order of lines, so what it produces can
 * be loaded again.
 */
#include "exchange/ship/WolfsonLFHFile.h"

#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// A count written as a whole number, "12" or "12.0"; false for anything else or below 0.
bool ReadLFHCount(const std::string& AText, int& ACount) {
  double Value = 0;
  // The range is tested before the cast because converting a double that does not fit an int is
  // undefined. "12.5" fails the floor comparison, while "12.0" passes and gives 12.
  if (!TryTextToFloat(AText, Value) || !std::isfinite(Value) || Value < 0 || Value > 2147483647.0 ||
      Value != std::floor(Value))
    return false;
  ACount = static_cast<int>(Value);
  return true;
}

// Derived from nothing, so the handler in LoadFromStream catches format errors and lets other
// exceptions pass to the caller.
class TLFHFormatError {
public:
  std::string Message;
};

} // namespace

void TWolfsonLFHSection::Add(double Y, double Z) { FList.push_back(TWolfsonLFHPoint{Y, Z}); }

TWolfsonLFHSection* TWolfsonLFHSections::Add() { return Add(std::make_unique<TWolfsonLFHSection>()); }

// The list owns the section, and the returned pointer stays valid while further sections are
// added, until Clear.
TWolfsonLFHSection* TWolfsonLFHSections::Add(std::unique_ptr<TWolfsonLFHSection> ASection) {
  FList.push_back(std::move(ASection));
  return FList.back().get();
}

bool TWolfsonLFHFile::LoadFromFile(const std::string& AFilename) {
  std::ifstream F(AFilename, std::ios::binary);
  if (!F) throw Exception("Cannot open file \"" + AFilename + "\"");
  return LoadFromStream(F);
}

bool TWolfsonLFHFile::LoadFromStream(std::istream& F) {
  FSections.Clear();
  FError.clear();
  int Number = 0;
  std::string Line;
  // The next line (empty beyond the end of the file).
  const auto Next = [&] {
    ++Number;
    if (!std::getline(F, Line)) Line.clear();
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    return Line;
  };
  // Reports the line read last, so it must be called before the next Next(). It does not return.
  const auto Fail = [&](const char* AFormat) { throw TLFHFormatError{Format(AFormat, Line, Number)}; };
  try {
    FTitle = Next();
    int NumSections = 0;
    if (!ReadLFHCount(Next(), NumSections)) Fail("Section Count expected but found badly formatted integer (%s), Line %d");
    for (int S = 0; S < NumSections; ++S) {
      double X = 0;
      if (!TryTextToFloat(Next(), X)) Fail("Section Position expected but found badly formatted double (%s), Line %d");
      int NumPoints = 0;
      if (!ReadLFHCount(Next(), NumPoints))
        Fail("Section Point Count expected but found badly formatted integer (%s), Line %d");
      TWolfsonLFHSection* Section = FSections.Add();
      Section->FX = X;
      for (int P = 0; P < NumPoints; ++P) {
        Next();
        if (WordCount(Line) != 2) Fail("Two values expected but found something else (%s), Line %d");
        double Z = 0;
        double Y = 0;
        // The height stands first in the file, but Add takes the half-breadth first.
        if (!TryTextToFloat(ExtractWord(Line, 1), Z))
          Fail("Point Z Position expected but found badly formatted double (%s), Line %d");
        if (!TryTextToFloat(ExtractWord(Line, 2), Y))
          Fail("Point Y Position expected but found badly formatted double (%s), Line %d");
        Section->Add(Y, Z);
      }
    }
  } catch (const TLFHFormatError& E) {
    FSections.Clear();
    FError = E.Message;
    ShowMessage(FError);
    return false;
  }
  return true;
}

void TWolfsonLFHFile::SaveToStream(std::ostream& F) const {
  F << FTitle << "\n" << FSections.Count() << "\n";
  for (int S = 0; S < FSections.Count(); ++S) {
    const TWolfsonLFHSection& Section = *FSections.GetSection(S);
    F << FormatWithDecimalPoint("%15.4f", Section.FX) << "\n" << Section.Count() << "\n";
    for (int P = 0; P < Section.Count(); ++P)
      // Columns of fifteen; a breadth too wide for its column keeps a space before it, or it would
      // run into the height and the line would not read back.
      F << FormatWithDecimalPoint("%15.4f %14.4f", Section.GetPoint(P).FZ, Section.GetPoint(P).FY) << "\n";
  }
}

void TWolfsonLFHFile::SaveToFile(const std::string& AFilename) const {
  // The text is composed before the file is opened, so an existing file is not truncated until
  // there is something to replace it with.
  std::ostringstream Text;
  SaveToStream(Text);
  std::ofstream F(AFilename, std::ios::binary | std::ios::trunc);
  if (!F) throw Exception("Cannot create file \"" + AFilename + "\"");
  F << Text.str();
  // Flushing here brings a write error to light, which the stream's destructor would swallow.
  if (!F.flush()) throw Exception("Cannot write file \"" + AFilename + "\"");
}

} // namespace hulvane
