/*
 * Reads and writes line-based text blocks: files are opened and finished with their errors raised,
 * lines are read without their endings, and fields, integers and rows of numbers are parsed from
 * them. TBlockNumberReader keeps its current line and position between calls, so the stream itself
 * is already past that line.
 */
#include "kernel/TextBlocks.h"

#include <fstream>
#include <istream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// The longest field value that was ever stored; longer values are cut when read.
constexpr size_t MaxFieldLength = 255;
// Ten digits hold every int; a longer run of digits is out of range however it goes on.
constexpr long long IntegerMagnitudeLimit = 2147483648LL;

// Without the cast, characters above 127 would be negative where char is signed and count as
// blanks.
bool IsBlankChar(char C) { return static_cast<unsigned char>(C) <= ' '; }

} // namespace

std::ofstream CreateBlockFile(const std::string& FileName) {
  // Binary mode keeps '\n' as a single LF on Windows too.
  std::ofstream F(FileName, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!F) throw EInOutError(Format("Cannot create file \"%s\"", FileName));
  return F;
}

void FinishBlockFile(std::ofstream& F, const std::string& FileName) {
  F.flush();
  if (!F) throw EInOutError(Format("Cannot write file \"%s\"", FileName));
}

bool ReadBlockLine(std::istream& F, std::string& Line) {
  if (!std::getline(F, Line)) {
    Line.clear();
    return false;
  }
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  return true;
}

std::string ReadBlockLine(std::istream& F) {
  std::string Line;
  ReadBlockLine(F, Line);
  return Line;
}

std::string BlockFieldText(std::string_view Line) {
  const size_t Eq = Line.find('=');
  if (Eq != std::string_view::npos) Line.remove_prefix(Eq + 1);
  return std::string(Line.substr(0, MaxFieldLength));
}

std::string BlockFieldValue(std::string_view Line) { return Trim(BlockFieldText(Line)); }

bool TryBlockInteger(std::string_view Text, int& Value) {
  size_t I = 0;
  bool Negative = false;
  if (!Text.empty() && (Text[0] == '+' || Text[0] == '-')) {
    Negative = Text[0] == '-';
    I = 1;
  }
  if (I >= Text.size()) return false;
  long long V = 0;
  for (; I < Text.size(); ++I) {
    if (Text[I] < '0' || Text[I] > '9') return false;
    V = V * 10 + (Text[I] - '0');
    // Stops before V can overflow on a long run of digits.
    if (V > IntegerMagnitudeLimit) return false;
  }
  if (Negative) V = -V;
  // -2147483648 passes here, since V is already negated; 2147483648 passed the loop's test and is
  // refused only now.
  if (V > IntegerMagnitudeLimit - 1) return false;
  Value = static_cast<int>(V);
  return true;
}

TBlockNumberReader::TBlockNumberReader(std::istream& AStream, std::string_view AContext)
    : F(AStream), Context(AContext) {}

bool TBlockNumberReader::Next(double& Value) {
  // Each pass either finds a token or consumes a line, so the stream's end stops it.
  for (;;) {
    while (Pos < Line.size() && IsBlankChar(Line[Pos])) ++Pos;
    if (Pos < Line.size()) break;
    // Blank lines are passed over, as the loop then fetches another.
    if (!std::getline(F, Line)) return false;
    Pos = 0;
  }
  const size_t Start = Pos;
  while (Pos < Line.size() && !IsBlankChar(Line[Pos])) ++Pos;
  const std::string Token = Line.substr(Start, Pos - Start);
  if (!TryTextToFloat(Token, Value))
    throw EReadError(Format("%s - Invalid number \"%s\" in line \"%s\"", Context, Token, Trim(Line)));
  return true;
}

void TBlockNumberReader::SkipRestOfLine() {
  // An empty line makes Next fetch a fresh one.
  Line.clear();
  Pos = 0;
}

} // namespace hulvane
