#pragma once
// The line-oriented text blocks that the kernel's objects write into their files: creating and
// finishing such a file, and reading lines, "Name=value" fields and rows of blank-separated
// numbers. The reading errors stay with the callers, which know what the line was meant to hold.
#include <iosfwd>
#include <string>
#include <string_view>

namespace hulvane {

// A new (or emptied) file for text blocks; raises EInOutError "Cannot create file "<name>"".
std::ofstream CreateBlockFile(const std::string& FileName);
// Flushes the file; raises EInOutError "Cannot write file "<name>"" when anything written did not
// reach it.
void FinishBlockFile(std::ofstream& F, const std::string& FileName);

// The next line without its line ending (LF or CR LF); false, and an empty line, at the end of the
// stream.
bool ReadBlockLine(std::istream& F, std::string& Line);
// The next line as above; an empty text at the end of the stream.
std::string ReadBlockLine(std::istream& F);

// The value of a "Name=value" line as stored: the text after the first "=" (the whole line when
// it has none), cut to 255 characters, untrimmed.
std::string BlockFieldText(std::string_view Line);
// BlockFieldText without the blanks and control characters at either end.
std::string BlockFieldValue(std::string_view Line);

// A whole number written as decimal digits with an optional sign, within the range of int; false
// for anything else (Value is then unchanged).
bool TryBlockInteger(std::string_view Text, int& Value);

// Blank-separated numbers that may run over lines, as the point rows of polylines and meshes.
class TBlockNumberReader {
public:
  // Context begins the message of an invalid number, e.g. "Polyline.ReadDataFromFile".
  TBlockNumberReader(std::istream& AStream, std::string_view AContext);

  // The next number; false when the stream ends first. A token that is not a number raises
  // EReadError naming the token and its line.
  bool Next(double& Value);
  // The rest of the current line is passed over: the next number starts a new line.
  void SkipRestOfLine();

private:
  std::istream& F;
  std::string Context;
  std::string Line;
  size_t Pos = 0;
};

} // namespace hulvane
